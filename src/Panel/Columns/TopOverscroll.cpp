#include "Panel/Columns/TopOverscroll.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using Phase = SwipeScrollEvent::Phase;

TopOverscroll::TopOverscroll(Clock& clock, Sink sink)
    : sink_(std::move(sink))
    , adapter_(clock, [this](const SwipeScrollEvent& event) { return !step(event); })
{
}

bool TopOverscroll::feed(const QWheelEvent& event, bool atTop)
{
    atTop_ = atTop;
    return !adapter_.feed(event.angleDelta(), event.pixelDelta(), event.phase());
}

bool TopOverscroll::step(const SwipeScrollEvent& event)
{
    const bool fingers = event.momentumPhase == Phase::none && event.phase != Phase::none;
    if (!fingers || event.phase == Phase::ended || event.phase == Phase::cancelled) {
        // A mouse wheel, the momentum, or the fingers lifted: let go.
        setPull(0);
        return false;
    }
    // Pulled only downwards (towards the top) and while at the top; a
    // sideways gesture is the row's swipe.
    const bool pulling = pull_ > 0 || (atTop_ && event.dy > std::abs(event.dx));
    if (!pulling)
        return false;
    setPull(std::max<qreal>(0, pull_ + event.dy));
    return true;
}

void TopOverscroll::setPull(qreal pull)
{
    if (pull == pull_)
        return;
    pull_ = pull;
    if (sink_)
        sink_(pull);
}
