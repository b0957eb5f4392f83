#pragma once

#include <QLineEdit>

#include <functional>

class PanelBackdrop;

// The panel's text field: the search field, and the base of the item rows'
// label editor. Its caret (and text) is white on a dark palette and black on
// a light one, at an alpha that follows the fade of the search bar. It has
// no frame, no background and no completion; input methods stay available
// so that languages typed through one work. Return runs the submit action
// when there is one and is always consumed: it never ends editing and never
// reaches the window. The panel finds its search field by this class.
class PrimaryCursorTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit PrimaryCursorTextField(QWidget* parent = nullptr);

    // Shows text unless the field already holds it, so typing never loses the
    // caret or the selection; used for changes made outside the field.
    void setBoundText(const QString& text);
    // Applies the font only when its size differs from the current one.
    void setFontIfSizeDiffers(const QFont& font);
    // The opacity of the field and its caret.
    void setFadeOpacity(double opacity);
    double fadeOpacity() const { return customOpacity_; }
    void setOnSubmit(std::function<void()> onSubmit) { onSubmit_ = std::move(onSubmit); }

    // Colours the caret and the text for the current appearance and opacity.
    void applyCursorColor();
    // The colour applyCursorColor gives the caret.
    QColor cursorColor() const;

    // Given the panel window's picture, the field paints its own cut of it
    // under its text and is opaque, so that a keystroke repaints the field
    // alone and not the bar, the view and the window under it.
    void setPanelBackdrop(PanelBackdrop* backdrop);

    // The first field of this class at or under root, depth first.
    static PrimaryCursorTextField* findIn(QWidget* root);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PanelBackdrop* backdrop_ = nullptr;
    double customOpacity_ = 1.0;
    bool applyingColor_ = false;
    std::function<void()> onSubmit_;
};
