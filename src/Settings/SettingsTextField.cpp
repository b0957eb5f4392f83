/*
 * Runs the click-to-edit cycle of the settings text fields. A mouse press in a field puts it on
 * the application as an event filter. The filter clears the field's focus on a left or right press
 * outside it, and the loss of focus takes the filter off and calls editingEnded(). The two
 * subclasses build on this cycle: one filters its text and reports the end of editing, the other
 * reports edits and handles Return itself.
 */
#include "Settings/SettingsTextField.h"

#include "Settings/HistoryLimitRule.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

SettingsTextField::SettingsTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setFrame(true);
}

SettingsTextField::~SettingsTextField()
{
    // A field destroyed during editing takes its filter off but does not call editingEnded().
    stopMonitoring();
}

void SettingsTextField::mousePressEvent(QMouseEvent* event)
{
    // The watch is in place before the click starts the editing.
    startMonitoring();
    QLineEdit::mousePressEvent(event);
}

void SettingsTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The field's own context menu takes the focus for a moment only.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // The filter is gone before editingEnded() runs, so a callback already sees isMonitoring() as
    // false.
    stopMonitoring();
    editingEnded();
}

bool SettingsTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !hasFocus())
        return QLineEdit::eventFilter(watched, event);
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton)
        return false;
    // Global positions: the click may come from any window of the application.
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    // A press inside the field keeps the editing, so the caret can be moved. Otherwise
    // clearFocus() leads to focusOutEvent(), which removes this filter.
    if (!field.contains(press->globalPosition().toPoint()))
        clearFocus();
    return false;
}

void SettingsTextField::startMonitoring()
{
    if (monitoring_)
        return;
    monitoring_ = true;
    qApp->installEventFilter(this);
}

void SettingsTextField::stopMonitoring()
{
    if (!monitoring_)
        return;
    monitoring_ = false;
    qApp->removeEventFilter(this);
}

HistoryLimitTextField::HistoryLimitTextField(QWidget* parent)
    : SettingsTextField(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // textEdited reports only the user's edits, so the setText() in filterEdit() does not start
    // the filter again.
    connect(this, &QLineEdit::textEdited, this, &HistoryLimitTextField::filterEdit);
}

void HistoryLimitTextField::keyPressEvent(QKeyEvent* event)
{
    // Return ends the editing like any other way of leaving the field.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        clearFocus();
        return;
    }
    SettingsTextField::keyPressEvent(event);
}

void HistoryLimitTextField::editingEnded()
{
    if (onBlur_)
        onBlur_();
}

void HistoryLimitTextField::filterEdit()
{
    const QString filtered = HistoryLimitRule::filterFieldText(text());
    // setText() moves the cursor to the end, so text that passed the filter unchanged is left
    // alone.
    if (filtered != text())
        setText(filtered);
    if (onTextChanged_)
        onTextChanged_(filtered);
}

ExclusionTextField::ExclusionTextField(const QString& placeholder, QWidget* parent)
    : SettingsTextField(parent)
{
    setPlaceholderText(placeholder);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (onChange_)
            onChange_(text);
    });
}

void ExclusionTextField::keyPressEvent(QKeyEvent* event)
{
    // Return is not handed to the base class, so the field keeps its focus and the next entry can
    // be typed at once.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (onSubmit_)
            onSubmit_();
        return;
    }
    SettingsTextField::keyPressEvent(event);
}
