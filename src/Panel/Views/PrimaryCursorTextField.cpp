/*
 * Keeps a line edit's caret, text and placeholder in step with the surrounding appearance and a
 * fade value, and can paint the window's picture beneath them. Construction, fades, focus and
 * palette or style changes lead to the same colouring method, which does nothing when the colours
 * already match. A flag stops the palette change it makes itself from starting it again.
 */
#include "Panel/Views/PrimaryCursorTextField.h"

#include "Look/SharedLook.h"
#include "Panel/Columns/PanelBackdrop.h"
#include "Panel/Views/ForegroundStyle.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

PrimaryCursorTextField::PrimaryCursorTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAutoFillBackground(false);
    setCompleter(nullptr);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    applyCursorColor();
}

void PrimaryCursorTextField::setBoundText(const QString& text)
{
    // setText would also move the caret to the end and clear the undo history.
    if (this->text() != text)
        setText(text);
}

void PrimaryCursorTextField::setFontIfSizeDiffers(const QFont& newFont)
{
    const QFont current = font();
    // A font sized in points reports a pixel size of -1, and the reverse holds too. Without the
    // check for positive values, fonts of 12 and 14 points would pass as equal because both report
    // -1 pixels.
    const bool samePixels = current.pixelSize() > 0 && current.pixelSize() == newFont.pixelSize();
    const bool samePoints = current.pointSizeF() > 0 && qFuzzyCompare(current.pointSizeF(), newFont.pointSizeF());
    if (!samePixels && !samePoints)
        setFont(newFont);
}

void PrimaryCursorTextField::setPanelBackdrop(PanelBackdrop* backdrop)
{
    if (backdrop_ == backdrop)
        return;
    backdrop_ = backdrop;
    // The attribute promises that the field fills its own area, which holds only while there is a
    // picture to copy.
    setAttribute(Qt::WA_OpaquePaintEvent, backdrop != nullptr);
    update();
}

void PrimaryCursorTextField::paintEvent(QPaintEvent* event)
{
    if (backdrop_) {
        // The painter must end with this block, before the base class opens its own on the same
        // widget.
        QPainter painter(this);
        // The offset is the window's corner in field coordinates: for a field at (40, 12) in the
        // window it is (-40, -12).
        SharedLook::copyPicture(
            painter, event->region() & rect(), backdrop_->backdropPicture(), -QPointF(mapTo(window(), QPoint(0, 0))));
    }
    QLineEdit::paintEvent(event);
}

void PrimaryCursorTextField::setFadeOpacity(double opacity)
{
    // The comparison is relative, so 0 equals nothing but 0 and the last step of a fade to nothing
    // is not skipped.
    if (qFuzzyCompare(customOpacity_, opacity))
        return;
    customOpacity_ = opacity;
    applyCursorColor();
}

QColor PrimaryCursorTextField::cursorColor() const
{
    // The window colour is inherited, never set here, so this reads the
    // appearance of the surroundings.
    const bool dark = SharedLook::appearanceOf(palette()) == SharedLook::Appearance::dark;
    return ForegroundStyle::faded(dark ? QColor(Qt::white) : QColor(Qt::black), customOpacity_);
}

void PrimaryCursorTextField::applyCursorColor()
{
    // The line edit draws its caret in the text colour.
    const QColor caret = cursorColor();
    const QColor placeholder = ForegroundStyle::faded(caret, 0.3);
    QPalette colours = palette();
    if (colours.color(QPalette::Text) == caret && colours.color(QPalette::PlaceholderText) == placeholder)
        return;
    colours.setColor(QPalette::Text, caret);
    colours.setColor(QPalette::PlaceholderText, placeholder);
    colours.setColor(QPalette::Base, Qt::transparent);
    // setPalette delivers its change event before it returns, so changeEvent sees the flag and
    // does not colour again.
    applyingColor_ = true;
    setPalette(colours);
    applyingColor_ = false;
}

PrimaryCursorTextField* PrimaryCursorTextField::findIn(QWidget* root)
{
    if (!root)
        return nullptr;
    if (auto* field = qobject_cast<PrimaryCursorTextField*>(root))
        return field;
    for (QObject* child : root->children()) {
        // children() also lists layouts and other objects that are not widgets, and these are
        // passed over.
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            if (auto* field = findIn(widget))
                return field;
        }
    }
    return nullptr;
}

void PrimaryCursorTextField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (onSubmit_)
            onSubmit_();
        // The base class never sees these keys, so QLineEdit does not emit returnPressed for them.
        // Code that waits for Return has to use the submit callback.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PrimaryCursorTextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (applyingColor_)
        return;
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange
        || event->type() == QEvent::ThemeChange || event->type() == QEvent::StyleChange)
        applyCursorColor();
}

void PrimaryCursorTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    applyCursorColor();
}
