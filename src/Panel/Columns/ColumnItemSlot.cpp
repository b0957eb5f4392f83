/*
 * Gives the item's id, or a null id without an item.
 */
#include "Panel/Columns/ColumnItemSlot.h"

#include "Model/ClipboardItem.h"

QUuid ColumnItemSlot::id() const
{
    return item ? item->id() : QUuid();
}
