/*
 * Edits a pinned row's label in a frameless line edit. What the user types goes through upperCase,
 * which rewrites the text and reports it, while textChanged keeps the right margin wide enough for
 * the character count. Return, Enter, Escape and loss of focus all end in onCommit_. The first
 * show queues takeFocusAndReplay, which empties the key buffer of the shared LabelEditState into
 * the field and then marks the field ready.
 */
#include "Panel/Rows/LabelTextField.h"

#include "Panel/Rows/LabelEditState.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

LabelTextField::LabelTextField(LabelEditState& labelEdits, std::function<void()> onCommit, QWidget* parent)
    : QLineEdit(parent)
    , labelEdits_(labelEdits)
    , onCommit_(std::move(onCommit))
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont chip = font();
    chip.setPixelSize(9);
    chip.setWeight(QFont::Medium);
    setFont(chip);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    connect(this, &QLineEdit::textEdited, this, &LabelTextField::upperCase);
    setMaxLength(maximumLength);
    // textChanged also fires for setText, which textEdited does not, so the count follows changes
    // made by code too.
    connect(this, &QLineEdit::textChanged, this, &LabelTextField::updateLimitRoom);
}

namespace {
// Labels are for pinned rows, whose pin mark sits over the field's right end.
constexpr int pinMarkRoom = 12;
} // namespace

QString LabelTextField::limitText() const
{
    // The count appears from 70 characters on: 69 give nothing, 70 give "70/80".
    constexpr int shownFrom = maximumLength - 10;
    if (text().size() < shownFrom)
        return {};
    return QStringLiteral("%1/%2").arg(text().size()).arg(maximumLength);
}

void LabelTextField::updateLimitRoom()
{
    const QString shown = limitText();
    // The count is drawn pinMarkRoom short of the right edge, and the other 4 pixels keep it off
    // the typed text.
    const int room = shown.isEmpty() ? 0 : fontMetrics().horizontalAdvance(shown) + 4 + pinMarkRoom;
    if (textMargins().right() != room)
        setTextMargins(0, 0, room, 0);
    update();
}

void LabelTextField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    const QString shown = limitText();
    if (shown.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect().adjusted(0, 0, -pinMarkRoom, 0), Qt::AlignRight | Qt::AlignVCenter, shown);
}

void LabelTextField::upperCase(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper != text) {
        // setText puts the cursor at the end, so typing in the middle of a label needs the old
        // position back. It does not emit textEdited, so this slot is not entered again.
        const int position = cursorPosition();
        setText(upper);
        setCursorPosition(position);
    }
    if (onTextChange)
        onTextChange(upper);
}

void LabelTextField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        if (onCommit_)
            onCommit_();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LabelTextField::focusOutEvent(QFocusEvent* event)
{
    // A commit by Return does not rule out a second one when the focus then leaves, so onCommit_
    // must bear repeated calls.
    QLineEdit::focusOutEvent(event);
    // A context menu of this field takes the focus for a moment only.
    if (event->reason() != Qt::PopupFocusReason && onCommit_)
        onCommit_();
}

void LabelTextField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (!needsFocus_ || !window())
        return;
    needsFocus_ = false;
    // Runs from the event loop once the show has been handled; with this as context the call is
    // dropped if the field is deleted first.
    QTimer::singleShot(0, this, &LabelTextField::takeFocusAndReplay);
}

void LabelTextField::takeFocusAndReplay()
{
    if (!isVisible())
        return;
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    selectAll();
    LabelEditState& state = labelEdits_;
    const QString typed = state.pendingKeystrokes();
    state.setPendingKeystrokes(QString());
    // Everything is selected by now, so the replayed keys replace the old label instead of adding
    // to it.
    if (!typed.isEmpty()) {
        insert(typed);
        upperCase(text());
    }
    state.setIsLabelFieldReady(true);
}
