#include "Panel/Rows/ItemSelectionFlags.h"

#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Selection/RowSelectionFlag.h"

ItemSelectionFlags::ItemSelectionFlags(
    PanelSelectionState* selection, int columnIndex, const QUuid& itemID, std::optional<int> itemIndex, QObject* parent)
    : QObject(parent)
    , selection_(selection)
    , columnIndex_(columnIndex)
    , itemIndex_(itemIndex)
{
    if (!selection)
        return;
    hover_ = selection->hoverFlag(columnIndex, itemID);
    connect(hover_, &RowSelectionFlag::isHoveredChanged, this, &ItemSelectionFlags::changed);
    watchKeyboard();
}

void ItemSelectionFlags::setItemIndex(std::optional<int> itemIndex)
{
    if (itemIndex == itemIndex_)
        return;
    itemIndex_ = itemIndex;
    if (keyboard_)
        disconnect(keyboard_, nullptr, this, nullptr);
    keyboard_ = nullptr;
    watchKeyboard();
    emit changed();
}

void ItemSelectionFlags::watchKeyboard()
{
    if (!selection_ || !itemIndex_)
        return;
    keyboard_ = selection_->navFlag(columnIndex_, *itemIndex_);
    connect(keyboard_, &RowSelectionFlag::isKeyboardSelectedChanged, this, &ItemSelectionFlags::changed);
}

bool ItemSelectionFlags::isKeyboardNavigating() const
{
    return keyboard_ && keyboard_->isKeyboardSelected();
}

bool ItemSelectionFlags::isHighlighted() const
{
    return (hover_ && hover_->isHovered()) || isKeyboardNavigating();
}

std::optional<int> ItemSelectionFlags::numberBadge(std::optional<int> itemIndex, bool showsNumberBadges)
{
    if (!showsNumberBadges || !itemIndex || *itemIndex < 0 || *itemIndex >= 9)
        return std::nullopt;
    return *itemIndex + 1;
}
