/*
 * Holds the search text and announces a change only when the new value differs.
 */
#include "Panel/State/SearchFieldState.h"

SearchFieldState::SearchFieldState(QString initialText, QObject* parent)
    : QObject(parent), text_(std::move(initialText))
{
}

void SearchFieldState::setText(const QString& value)
{
    if (text_ == value)
        return;
    text_ = value;
    emit textChanged(text_);
}
