/*
 * Computes a number's place on an ease-out curve or a damped spring purely from the time passed
 * in, without a timer. setTarget samples the running motion and then replaces its start, target
 * and animation, which valueAt and isMovingAt read. Times given to these calls have to come from
 * one clock.
 */
#include "Panel/Rows/AnimatedValue.h"

#include <QPointF>

#include <cmath>
#include <numbers>

namespace {

// Beyond this a spring is treated as arrived whatever it still does.
constexpr FrameClock::Seconds longestSpring{4.0};

} // namespace

AnimatedValue::AnimatedValue(qreal value)
    : from_(value)
    , target_(value)
    , easeOut_(QEasingCurve::BezierSpline)
{
    easeOut_.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
}

void AnimatedValue::reset(qreal value)
{
    from_ = target_ = value;
    startVelocity_ = 0;
    animation_ = SwipeAnimation::immediate();
}

void AnimatedValue::setTarget(qreal target, const SwipeAnimation& animation, FrameClock::Seconds now)
{
    if (target == target_)
        return;
    if (animation.isImmediate()) {
        reset(target);
        return;
    }
    // Value and speed are sampled before the fields change, because both calls still read the old
    // motion.
    const qreal current = valueAt(now);
    startVelocity_ = animation.kind == SwipeAnimation::Kind::spring ? velocityAt(now) : 0;
    from_ = current;
    target_ = target;
    start_ = now;
    animation_ = animation;
}

qreal AnimatedValue::springOffset(FrameClock::Seconds elapsed) const
{
    // A damped spring of unit mass from the start offset with the start speed.
    const double t = elapsed.count();
    // The response is the period of the undamped swing: 0.5 seconds gives about 12.57 radians per
    // second.
    const double omega = 2 * std::numbers::pi / animation_.response.count();
    const double zeta = animation_.damping;
    const double a = from_ - target_;
    // Damping above 1 is treated as exactly 1, the critical case, where the square root below
    // would be zero or undefined.
    if (zeta >= 1)
        return std::exp(-omega * t) * (a + (startVelocity_ + omega * a) * t);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    // Chosen so that the slope at time zero equals the start speed.
    const double b = (startVelocity_ + zeta * omega * a) / damped;
    return std::exp(-zeta * omega * t) * (a * std::cos(damped * t) + b * std::sin(damped * t));
}

qreal AnimatedValue::valueAt(FrameClock::Seconds now) const
{
    const FrameClock::Seconds elapsed = std::max(FrameClock::Seconds::zero(), now - start_);
    switch (animation_.kind) {
    case SwipeAnimation::Kind::none:
        return target_;
    case SwipeAnimation::Kind::easeOut:
        if (animation_.duration <= FrameClock::Seconds::zero() || elapsed >= animation_.duration)
            return target_;
        return from_ + (target_ - from_) * easeOut_.valueForProgress(elapsed / animation_.duration);
    case SwipeAnimation::Kind::spring:
        // Once the swing is small enough the exact target is returned, so no remainder is left.
        if (!isMovingAt(now))
            return target_;
        return target_ + springOffset(elapsed);
    }
    return target_;
}

qreal AnimatedValue::velocityAt(FrameClock::Seconds now) const
{
    if (!isMovingAt(now))
        return 0;
    constexpr FrameClock::Seconds step{0.001};
    return (valueAt(now) - valueAt(now - step)) / step.count();
}

bool AnimatedValue::isMovingAt(FrameClock::Seconds now) const
{
    const FrameClock::Seconds elapsed = std::max(FrameClock::Seconds::zero(), now - start_);
    switch (animation_.kind) {
    case SwipeAnimation::Kind::none:
        return false;
    case SwipeAnimation::Kind::easeOut:
        return elapsed < animation_.duration;
    case SwipeAnimation::Kind::spring: {
        if (elapsed >= longestSpring || animation_.response <= FrameClock::Seconds::zero())
            return false;
        // The envelope of the swing, with the start speed's share.
        const double omega = 2 * std::numbers::pi / animation_.response.count();
        const double zeta = std::min(animation_.damping, 1.0);
        const double reach = std::abs(from_ - target_) + std::abs(startVelocity_) / omega;
        const double t = elapsed.count();
        // The comparison counts as 1 or 0, adding the critical spring's growing factor only there.
        // With a reach of 100 and damping 1, omega * t = 12 leaves about 0.008, still moving; 13
        // leaves about 0.003, at rest.
        return reach * std::exp(-zeta * omega * t) * (1 + omega * t * (zeta >= 1)) > restingSwing;
    }
    }
    return false;
}
