/*
 * Stores each new drag value before emitting its change signal, so a slot that reads the state
 * back sees the new value.
 */
#include "Panel/State/Drag/ItemDragState.h"

void ItemDragState::setDraggingItemID(const QUuid& id)
{
    if (draggingItemID_ == id)
        return;
    draggingItemID_ = id;
    emit draggingItemIDChanged();
}

void ItemDragState::setLastDropWasInsidePanel(bool inside)
{
    if (lastDropWasInsidePanel_ == inside)
        return;
    lastDropWasInsidePanel_ = inside;
    emit lastDropWasInsidePanelChanged();
}
