#pragma once

#include <QtGlobal>

// One scroll step as the swipe tracker reads it: the phase of the fingers on
// the touchpad, the phase of the momentum that follows them, and the deltas
// in points. A classic mouse wheel has neither phase.
struct SwipeScrollEvent {
    enum class Phase { none, mayBegin, began, changed, stationary, ended, cancelled };

    Phase phase = Phase::none;
    Phase momentumPhase = Phase::none;
    qreal dx = 0;
    qreal dy = 0;
};
