#pragma once

#include "Panel/State/Pointer/HoverMarkerStore.h"
#include "Panel/State/Selection/PanelSelectionState.h"

#include <QPointer>
#include <QPointF>

#include <chrono>
#include <optional>

class Clock;

// Turns pointer moves over the columns into hover selection: asks the marker
// registry which item lies under the pointer and selects it, or clears the
// selection over a gap. Writes nothing while the pointer stays on the row it
// matched last. Main thread only.
class MouseMovedCoordinator {
public:
    // Moves this soon after a scroll cleared the hover selection are ignored.
    static constexpr std::chrono::milliseconds scrollWipeQuietTime{150};

    // The quiet time after a scroll is on clock.
    explicit MouseMovedCoordinator(const Clock& clock);

    void setSelectionState(PanelSelectionState* state) { selectionState_ = state; }
    void setMarkerStore(HoverMarkerStore* store) { markerStore_ = store; }

    // pointInWindow: the pointer in the marker window's coordinates.
    void handleMouseMoved(const QPointF& pointInWindow);
    void handleMouseExited();

    const std::optional<HoverMarkerStore::ItemIdentity>& lastMatch() const { return lastMatch_; }

private:
    void select(const HoverMarkerStore::ItemIdentity& match);

    const Clock& clock_;
    QPointer<PanelSelectionState> selectionState_;
    HoverMarkerStore* markerStore_ = nullptr;
    std::optional<HoverMarkerStore::ItemIdentity> lastMatch_;
};
