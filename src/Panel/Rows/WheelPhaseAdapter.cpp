/*
 * Sorts wheel events three ways: steps with a platform phase are translated, whole-notch mouse
 * steps go out without one, and the rest run through a state machine of idle, fingers and momentum
 * that makes the phases up. Only that last path changes the state and restarts the end timer. The
 * caller gets the sink's answer for the step itself, not for the begin and end events sent around
 * it.
 */
#include "Panel/Rows/WheelPhaseAdapter.h"

#include <cmath>

using Phase = SwipeScrollEvent::Phase;

namespace {

bool isWholeNotch(int units)
{
    // Zero counts as whole, so the unused axis of a one-axis wheel passes; 240 and -120 pass too,
    // 40 does not.
    return units % 120 == 0;
}

} // namespace

WheelPhaseAdapter::WheelPhaseAdapter(Clock& clock, Sink sink)
    : clock_(clock)
    , sink_(std::move(sink))
{
}

WheelPhaseAdapter::~WheelPhaseAdapter()
{
    // The timer's callback holds a bare this, so it must not outlive the adapter.
    if (endTimer_)
        clock_.cancel(endTimer_);
}

bool WheelPhaseAdapter::feed(QPoint angleDelta, QPoint pixelDelta, Qt::ScrollPhase phase)
{
    const bool hasPixels = !pixelDelta.isNull();
    // Pixel deltas are taken as they are; an angle delta of 40 becomes 40 * 15 / 120 = 5 points.
    const qreal dx = hasPixels ? pixelDelta.x() : angleDelta.x() * pointsPerNotch / 120.0;
    const qreal dy = hasPixels ? pixelDelta.y() : angleDelta.y() * pointsPerNotch / 120.0;
    if (phase != Qt::NoScrollPhase)
        return feedPhased({Phase::none, Phase::none, dx, dy}, phase);
    if (isMouseWheel(angleDelta, pixelDelta, phase))
        return send(Phase::none, Phase::none, dx, dy);
    return feedTouchpad(dx, dy);
}

bool WheelPhaseAdapter::isMouseWheel(QPoint angleDelta, QPoint pixelDelta, Qt::ScrollPhase phase)
{
    return phase == Qt::NoScrollPhase && pixelDelta.isNull() && isWholeNotch(angleDelta.x()) && isWholeNotch(angleDelta.y());
}

bool WheelPhaseAdapter::feedPhased(const SwipeScrollEvent& step, Qt::ScrollPhase phase)
{
    SwipeScrollEvent event = step;
    switch (phase) {
    case Qt::ScrollBegin:
        event.phase = Phase::began;
        break;
    case Qt::ScrollUpdate:
        event.phase = Phase::changed;
        break;
    case Qt::ScrollEnd:
        event.phase = Phase::ended;
        break;
    case Qt::ScrollMomentum:
        event.momentumPhase = Phase::changed;
        break;
    case Qt::NoScrollPhase:
        break;
    }
    return sink_(event);
}

bool WheelPhaseAdapter::feedTouchpad(qreal dx, qreal dy)
{
    const qreal magnitude = std::hypot(dx, dy);
    if (state_ == State::momentum && magnitude > lastMagnitude_) {
        // Growing again: the fingers are back on the pad.
        send(Phase::none, Phase::ended);
        state_ = State::idle;
    }
    if (state_ == State::idle) {
        // The begin event carries no distance; the step that caused it follows below as a changed
        // event.
        send(Phase::began, Phase::none);
        state_ = State::fingers;
        peakMagnitude_ = 0;
        shrinking_ = 0;
    }
    if (state_ == State::fingers) {
        // With a peak of 20, steps of 12, 9, 8, 7, 6 count 0, 1, 2, 3, 4, so the step of 6 ends
        // the finger phase and itself goes out as momentum. A step that does not shrink starts the
        // count again.
        shrinking_ = magnitude < lastMagnitude_ && magnitude < peakMagnitude_ / 2 ? shrinking_ + 1 : 0;
        peakMagnitude_ = std::max(peakMagnitude_, magnitude);
        if (shrinking_ >= decayRun) {
            send(Phase::ended, Phase::none);
            state_ = State::momentum;
        }
    }
    lastMagnitude_ = magnitude;
    armEnd();
    if (state_ == State::momentum)
        return send(Phase::none, Phase::changed, dx, dy);
    return send(Phase::changed, Phase::none, dx, dy);
}

bool WheelPhaseAdapter::send(Phase phase, Phase momentum, qreal dx, qreal dy)
{
    return sink_({phase, momentum, dx, dy});
}

void WheelPhaseAdapter::armEnd()
{
    if (endTimer_)
        clock_.cancel(endTimer_);
    endTimer_ = clock_.scheduleOnce(endGap, [this] {
        // The timer has fired, so its id is dropped before anything could try to cancel it.
        endTimer_ = 0;
        endNow();
    });
}

void WheelPhaseAdapter::endNow()
{
    if (state_ == State::fingers)
        send(Phase::ended, Phase::none);
    else if (state_ == State::momentum)
        send(Phase::none, Phase::ended);
    state_ = State::idle;
    lastMagnitude_ = 0;
}
