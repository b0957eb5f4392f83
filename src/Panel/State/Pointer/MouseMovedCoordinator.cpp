/*
 * Passes each pointer move through several gates before it may touch the selection. Suppression
 * and the quiet time after a scroll drop the move outright, then keyboard mode holds until an item
 * is hit. What remains is compared with the last match, which moves and exits share.
 */
#include "Panel/State/Pointer/MouseMovedCoordinator.h"

#include "Panel/State/Selection/PanelSelectionState.h"
#include "Platform/Core/Clock.h"

MouseMovedCoordinator::MouseMovedCoordinator(const Clock& clock)
    : clock_(clock)
{
}

void MouseMovedCoordinator::select(const HoverMarkerStore::ItemIdentity& match)
{
    selectionState_->selectByHover(match.columnIndex, match.itemIndex, match.itemID);
}

void MouseMovedCoordinator::handleMouseMoved(const QPointF& pointInWindow)
{
    PanelSelectionState* state = selectionState_;
    if (state) {
        if (state->suppressHoverSelection())
            return;
        // A wipe time in the future (earlier than zero elapsed) also counts as too recent.
        const auto wipe = state->lastScrollWipeTime();
        // A wipe 149 ms ago still drops the move; from 150 ms on it passes.
        if (wipe && clock_.uptime() - *wipe < scrollWipeQuietTime)
            return;
    }
    const std::optional<HoverMarkerStore::ItemIdentity> match =
        markerStore_ ? markerStore_->hitTest(pointInWindow) : std::nullopt;

    if (state && state->isKeyboardNavigating()) {
        // Keyboard mode ends at the first move that finds an item, and not before.
        if (!match)
            return;
        state->setKeyboardNavigating(false);
        lastMatch_ = match;
        select(*match);
        return;
    }
    // Once nothing is selected the last match is stale; forgetting it lets a move within the same
    // row select it again.
    if (!state || !state->selectedItemIndex())
        lastMatch_.reset();
    if (match == lastMatch_)
        return;
    lastMatch_ = match;
    if (!state)
        return;
    if (match)
        select(*match);
    else
        state->clearSelection();
}

void MouseMovedCoordinator::handleMouseExited()
{
    PanelSelectionState* state = selectionState_;
    // Leaving the window must not clear a selection made by keyboard.
    if (state && state->isKeyboardNavigating())
        return;
    lastMatch_.reset();
    if (state)
        state->clearSelection();
}
