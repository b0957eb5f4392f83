/*
 * Turns two flag objects owned by the selection into one changed signal and a few yes-or-no
 * answers. The hover flag is found by column and item, the keyboard flag by column and place, so a
 * change of item or place alone renews just one of them. A flag that cannot be looked up stays
 * null and reads as false.
 */
#include "Panel/Rows/ItemSelectionFlags.h"

#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Selection/RowSelectionFlag.h"

ItemSelectionFlags::ItemSelectionFlags(
    PanelSelectionState* selection, int columnIndex, const QUuid& itemID, std::optional<int> itemIndex, QObject* parent)
    : QObject(parent)
    , selection_(selection)
    , columnIndex_(columnIndex)
    , itemID_(itemID)
    , itemIndex_(itemIndex)
{
    watchHover();
    watchKeyboard();
}

void ItemSelectionFlags::watch(
    PanelSelectionState* selection, int columnIndex, const QUuid& itemID, std::optional<int> itemIndex)
{
    // Compared before the fields are overwritten. An item that moves from place 3 to 5 of the same
    // column keeps its hover connection, and only the keyboard flag is watched anew.
    const bool sameColumn = selection == selection_ && columnIndex == columnIndex_;
    const bool sameItem = sameColumn && itemID == itemID_;
    const bool samePlace = sameColumn && itemIndex == itemIndex_;
    selection_ = selection;
    columnIndex_ = columnIndex;
    itemID_ = itemID;
    itemIndex_ = itemIndex;
    if (!sameItem)
        watchHover();
    if (!samePlace)
        watchKeyboard();
}

void ItemSelectionFlags::setItemIndex(std::optional<int> itemIndex)
{
    if (itemIndex == itemIndex_)
        return;
    itemIndex_ = itemIndex;
    watchKeyboard();
    emit changed();
}

void ItemSelectionFlags::watchHover()
{
    disconnect(hoverChanges_);
    hover_ = selection_ ? selection_->hoverFlag(columnIndex_, itemID_) : nullptr;
    if (hover_)
        hoverChanges_ = connect(hover_, &RowSelectionFlag::isHoveredChanged, this, &ItemSelectionFlags::changed);
}

void ItemSelectionFlags::watchKeyboard()
{
    disconnect(keyboardChanges_);
    keyboard_ = selection_ && itemIndex_ ? selection_->navFlag(columnIndex_, *itemIndex_) : nullptr;
    if (keyboard_)
        keyboardChanges_ =
            connect(keyboard_, &RowSelectionFlag::isKeyboardSelectedChanged, this, &ItemSelectionFlags::changed);
}

bool ItemSelectionFlags::isKeyboardNavigating() const
{
    return selection_ && keyboard_ && keyboard_->isKeyboardSelected();
}

bool ItemSelectionFlags::isHighlighted() const
{
    // selection_ is tested first because hover_ is a raw pointer that must not be read once the
    // selection is gone.
    return (selection_ && hover_ && hover_->isHovered()) || isKeyboardNavigating();
}

std::optional<int> ItemSelectionFlags::numberBadge(std::optional<int> itemIndex, bool showsNumberBadges)
{
    // Places count from 0 and badges from 1: place 0 gives 1, place 8 gives 9, and place 9 gives
    // none.
    if (!showsNumberBadges || !itemIndex || *itemIndex < 0 || *itemIndex >= 9)
        return std::nullopt;
    return *itemIndex + 1;
}
