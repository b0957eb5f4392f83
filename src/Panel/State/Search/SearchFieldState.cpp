/*
 * Holds the search text and leaves storing and signalling a new value to a shared helper.
 */
#include "Panel/State/Search/SearchFieldState.h"

#include "Panel/State/NotifyingAssign.h"

SearchFieldState::SearchFieldState(QString initialText, QObject* parent)
    : QObject(parent)
    , text_(std::move(initialText))
{
}

void SearchFieldState::setText(const QString& value)
{
    assignNotifying(this, text_, value, &SearchFieldState::textChanged);
}
