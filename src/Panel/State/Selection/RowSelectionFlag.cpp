/*
 * Holds two independent switches for a row, hover and keyboard, each with its own signal that
 * carries the new value.
 */
#include "Panel/State/Selection/RowSelectionFlag.h"

#include "Panel/State/NotifyingAssign.h"

RowSelectionFlag::RowSelectionFlag(QObject* parent)
    : QObject(parent)
{
}

void RowSelectionFlag::setIsHovered(bool value)
{
    assignNotifying(this, isHovered_, value, &RowSelectionFlag::isHoveredChanged);
}

void RowSelectionFlag::setIsKeyboardSelected(bool value)
{
    assignNotifying(this, isKeyboardSelected_, value, &RowSelectionFlag::isKeyboardSelectedChanged);
}
