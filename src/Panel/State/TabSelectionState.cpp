/*
 * Holds the tab selection and the values that go with it; a setter emits only when its value
 * changes. In select the order is fixed: listeners called directly on selectedCategoryChanged run
 * before the reset token and the sequence have moved.
 */
#include "Panel/State/TabSelectionState.h"

TabSelectionState::TabSelectionState(std::optional<QString> initialSelection, QObject* parent)
    : QObject(parent), selectedCategory_(std::move(initialSelection))
{
}

void TabSelectionState::setSelectedCategory(const std::optional<QString>& value)
{
    if (selectedCategory_ == value)
        return;
    selectedCategory_ = value;
    emit selectedCategoryChanged();
}

void TabSelectionState::setRevealingCategory(const std::optional<QString>& value)
{
    if (revealingCategory_ == value)
        return;
    revealingCategory_ = value;
    emit revealingCategoryChanged();
}

void TabSelectionState::setSequence(int value)
{
    if (sequence_ == value)
        return;
    sequence_ = value;
    emit sequenceChanged();
}

void TabSelectionState::setResetTokens(const QHash<QString, int>& value)
{
    if (resetTokens_ == value)
        return;
    resetTokens_ = value;
    emit resetTokensChanged();
}

int TabSelectionState::select(const std::optional<QString>& title)
{
    // Selecting the current tab again changes nothing and returns the unchanged number.
    if (title == selectedCategory_)
        return sequence_;
    setSelectedCategory(title);
    setRevealingCategory(title);
    if (title) {
        // A title without a token starts from 0 and gets 1; clearing the selection leaves all
        // tokens alone.
        resetTokens_[*title] += 1;
        emit resetTokensChanged();
    }
    setSequence(sequence_ + 1);
    return sequence_;
}
