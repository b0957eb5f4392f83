#pragma once

#include <QLineEdit>

#include <functional>

class LabelEditState;

// The one-line editor of a pinned item's label: upper-cases as the user
// types, ends the edit on Return, Escape or when it loses the keyboard (the
// text is kept either way), and when it first appears in a window takes the
// keyboard, selects its text and replays the keys typed before it was ready.
class LabelTextField : public QLineEdit {
    Q_OBJECT
public:
    // Replays the keys buffered in labelEdits once it has the keyboard.
    LabelTextField(LabelEditState& labelEdits, std::function<void()> onCommit, QWidget* parent = nullptr);

    // A label is a short name: the editor takes this many characters and,
    // once they are nearly all used, shows the count against the limit.
    static constexpr int maximumLength = 80;
    // The count it shows ("76/80"), or nothing while the text is short.
    QString limitText() const;

    // The text changed by the user, already upper-cased.
    std::function<void(const QString&)> onTextChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void takeFocusAndReplay();
    void upperCase(const QString& text);
    // Room at the right for the count while it shows.
    void updateLimitRoom();

    LabelEditState& labelEdits_;
    std::function<void()> onCommit_;
    bool needsFocus_ = true;
};
