#pragma once

#include "Panel/Rows/SwipeAnimation.h"

#include <QEasingCurve>

// One number that moves to its target along a SwipeAnimation, evaluated at
// any time (on the frame clock). A new target starts from where the
// value is at that moment; a spring also keeps the speed it had, so a row
// caught mid-flight moves on smoothly. Setting the target it already has
// leaves a running animation alone.
class AnimatedValue {
public:
    // A spring counts as arrived once its swing is below this.
    static constexpr qreal restingSwing = 0.005;

    explicit AnimatedValue(qreal value = 0);

    void setTarget(qreal target, const SwipeAnimation& animation, FrameClock::Seconds now);
    // Jumps to value and stops.
    void reset(qreal value);

    qreal target() const { return target_; }
    qreal valueAt(FrameClock::Seconds now) const;
    bool isMovingAt(FrameClock::Seconds now) const;

private:
    qreal velocityAt(FrameClock::Seconds now) const;
    qreal springOffset(FrameClock::Seconds elapsed) const;

    qreal from_ = 0;
    qreal target_ = 0;
    qreal startVelocity_ = 0;
    FrameClock::Seconds start_{};
    SwipeAnimation animation_;
    QEasingCurve easeOut_;
};
