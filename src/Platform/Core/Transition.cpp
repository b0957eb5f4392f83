/*
 * Moves a number along an easing curve, listening to the shared frame clock only while a move
 * runs. animateTo() notes the start value, curve and time and registers step(), which works out
 * the value afresh from the elapsed time, so a skipped frame does not slow the move. Arrival, a
 * jump, a new target and destruction all go through stop().
 */
#include "Platform/Core/Transition.h"

#include <QPointF>

#include <algorithm>

namespace {

QEasingCurve bezier(QPointF first, QPointF second)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

} // namespace

QEasingCurve Transition::easeInOut()
{
    return bezier({0.42, 0}, {0.58, 1});
}

QEasingCurve Transition::easeOut()
{
    return bezier({0, 0}, {0.58, 1});
}

QEasingCurve Transition::easeIn()
{
    return bezier({0.42, 0}, {1, 1});
}

Transition::Transition(qreal value, QObject* parent)
    : QObject(parent)
    , from_(value)
    , value_(value)
    , target_(value)
{
}

Transition::~Transition()
{
    stop();
}

void Transition::animateTo(qreal target, FrameClock::Seconds duration, const QEasingCurve& curve)
{
    if (target == target_)
        return;
    FrameClock& clock = FrameClock::shared();
    // A zero duration must not get past this point, as step() divides by it.
    if (duration <= duration.zero() || clock.isMotionReduced()) {
        jumpTo(target);
        return;
    }
    stop();
    from_ = value_;
    target_ = target;
    duration_ = duration;
    curve_ = curve;
    clock_ = &clock;
    start_ = clock.now();
    token_ = clock.addListener([this](const FrameClock::Frame& frame) { step(frame.targetTimestamp); });
}

void Transition::jumpTo(qreal value)
{
    stop();
    const bool moved = value != value_;
    from_ = value_ = target_ = value;
    if (moved)
        emit changed();
}

void Transition::step(FrameClock::Seconds time)
{
    // A frame 0.05 s into a 0.2 s move gives 0.25; a timestamp before start_ counts as 0.
    const double progress = std::clamp((time - start_) / duration_, 0.0, 1.0);
    value_ = from_ + (target_ - from_) * curve_.valueForProgress(progress);
    const bool arrived = progress >= 1;
    if (arrived) {
        // Sets the exact target, free of rounding, and stops before the signals, so their slots
        // see isRunning() false.
        value_ = target_;
        stop();
    }
    emit changed();
    if (arrived)
        emit finished();
}

void Transition::stop()
{
    if (clock_ && token_)
        clock_->removeListener(token_);
    clock_ = nullptr;
    token_ = 0;
}
