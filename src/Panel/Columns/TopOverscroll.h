#pragma once

#include "Panel/Rows/WheelPhaseAdapter.h"

#include <QtGlobal>

#include <functional>

class QWheelEvent;

// The pull of a column's content past its top, which a scroll area on X11
// never reports (it stops at its top, so its offset stays at 0 or below):
// the steps of a touchpad gesture (pixel deltas, or the phase-less smooth
// steps X11 sends) towards the top while the content rests there add up to
// a pull, a step back takes from it, and the end of the gesture lets go
// (back to 0). Mouse-wheel notches and the momentum after the fingers lift
// are left alone. Main thread only.
class TopOverscroll {
public:
    // Receives the pull in points each time it changes.
    using Sink = std::function<void(qreal pull)>;

    // Gestures are timed on clock.
    TopOverscroll(Clock& clock, Sink sink);

    // One wheel event; atTop: the content shows its top now. True when the
    // step went into the pull, so the scroll area must not scroll by it.
    bool feed(const QWheelEvent& event, bool atTop);
    qreal pull() const { return pull_; }

private:
    bool step(const SwipeScrollEvent& step);
    void setPull(qreal pull);

    Sink sink_;
    WheelPhaseAdapter adapter_;
    bool atTop_ = true;
    qreal pull_ = 0;
};
