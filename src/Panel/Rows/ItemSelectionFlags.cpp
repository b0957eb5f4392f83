#include "Panel/Rows/ItemSelectionFlags.h"

#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Selection/RowSelectionFlag.h"

ItemSelectionFlags::ItemSelectionFlags(
    PanelSelectionState* selection, int columnIndex, const QUuid& itemID, std::optional<int> itemIndex, QObject* parent)
    : QObject(parent)
{
    if (!selection)
        return;
    hover_ = selection->hoverFlag(columnIndex, itemID);
    connect(hover_, &RowSelectionFlag::isHoveredChanged, this, &ItemSelectionFlags::changed);
    if (itemIndex) {
        keyboard_ = selection->navFlag(columnIndex, *itemIndex);
        connect(keyboard_, &RowSelectionFlag::isKeyboardSelectedChanged, this, &ItemSelectionFlags::changed);
    }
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
