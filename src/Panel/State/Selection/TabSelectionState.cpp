/*
 * Tracks the selected tab; select updates the title, the reveal, the tab's token and the sequence
 * in one go.
 */
#include "Panel/State/Selection/TabSelectionState.h"

#include "Panel/State/NotifyingAssign.h"

TabSelectionState::TabSelectionState(std::optional<QString> initialSelection, QObject* parent)
    : QObject(parent)
    , selectedCategory_(std::move(initialSelection))
{
}

void TabSelectionState::setSelectedCategory(const std::optional<QString>& value)
{
    assignNotifying(this, selectedCategory_, value, &TabSelectionState::selectedCategoryChanged);
}

void TabSelectionState::setRevealingCategory(const std::optional<QString>& value)
{
    assignNotifying(this, revealingCategory_, value, &TabSelectionState::revealingCategoryChanged);
}

void TabSelectionState::setSequence(int value)
{
    assignNotifying(this, sequence_, value, &TabSelectionState::sequenceChanged);
}

void TabSelectionState::setResetTokens(const QHash<QString, int>& value)
{
    assignNotifying(this, resetTokens_, value, &TabSelectionState::resetTokensChanged);
}

int TabSelectionState::select(const std::optional<QString>& title)
{
    if (title == selectedCategory_)
        return sequence_;
    setSelectedCategory(title);
    setRevealingCategory(title);
    if (title) {
        // operator[] starts an unseen title at 0, so its first selection gives 1. The map is
        // changed in place, past setResetTokens, so the signal has to be sent by hand.
        resetTokens_[*title] += 1;
        emit resetTokensChanged();
    }
    // Raised last, so slots of sequenceChanged already see the new title, reveal and token.
    setSequence(sequence_ + 1);
    return sequence_;
}
