/*
 * Pairs each textChanged signal with the text before it, starting from the text held at
 * construction.
 */
#include "Panel/Views/SearchTextObserver.h"

#include "Panel/State/Search/SearchFieldState.h"

SearchTextObserver::SearchTextObserver(SearchFieldState& searchState, OnChange onChange, QObject* parent)
    : QObject(parent)
    , onChange_(std::move(onChange))
    , lastText_(searchState.text())
{
    connect(&searchState, &SearchFieldState::textChanged, this, &SearchTextObserver::textChanged);
}

void SearchTextObserver::textChanged(const QString& text)
{
    // The new text is stored before the callback runs, so a change made inside the callback
    // reports the right old text.
    const QString old = std::exchange(lastText_, text);
    if (onChange_)
        onChange_(old, text);
}
