#pragma once

#include <QKeyCombination>
#include <QPushButton>
#include <QString>

#include <optional>

class GlobalShortcut;

// Records the global shortcut kept under one name of the shortcut library:
// a click starts the recording, the next key combination with a modifier
// becomes the shortcut at once (the library grabs it live), Escape cancels,
// Backspace or Delete removes the shortcut. A combination that is reserved,
// lacks a modifier or is held by another program is refused with a message
// and the old shortcut stays.
class ShortcutRecorder : public QPushButton {
    Q_OBJECT
public:
    static inline const QString recordPrompt = QStringLiteral("Type shortcut…");
    static inline const QString noShortcutTitle = QStringLiteral("Record Shortcut");

    ShortcutRecorder(GlobalShortcut& shortcuts, QString name, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    // Why combination cannot be a global shortcut by its keys alone; nothing
    // when it can.
    static std::optional<QString> refusal(QKeyCombination combination);
    // The shortcut's text as menus show it ("Ctrl+Alt+K").
    static QString displayText(QKeyCombination combination);

    bool isRecording() const { return recording_; }
    // Tries combination as the new shortcut, as a recorded key press does;
    // true when it was taken.
    bool record(QKeyCombination combination);
    // Removes the shortcut: the panel is then opened from the tray icon.
    void clear();
    void startRecording();
    void stopRecording();

signals:
    // The message of the last refused combination; empty when one was taken.
    void messageChanged(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void refreshTitle();
    void refuse(const QString& message);

    GlobalShortcut& shortcuts_;
    QString name_;
    bool recording_ = false;
};
