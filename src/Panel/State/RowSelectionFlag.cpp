/*
 * Holds two independent flags for a row and stores each before signalling, so slots read the new
 * value; setting an equal value emits nothing.
 */
#include "Panel/State/RowSelectionFlag.h"

RowSelectionFlag::RowSelectionFlag(QObject* parent) : QObject(parent) {}

void RowSelectionFlag::setIsHovered(bool value)
{
    if (isHovered_ == value)
        return;
    isHovered_ = value;
    emit isHoveredChanged(value);
}

void RowSelectionFlag::setIsKeyboardSelected(bool value)
{
    if (isKeyboardSelected_ == value)
        return;
    isKeyboardSelected_ = value;
    emit isKeyboardSelectedChanged(value);
}
