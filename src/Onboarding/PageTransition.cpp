#include "Onboarding/PageTransition.h"

#include <QEasingCurve>

#include <algorithm>

void PageTransition::run(FrameClock::Seconds length, Step step)
{
    stop();
    if (length <= length.zero()) {
        if (step)
            step(1);
        return;
    }
    start_ = clock_.now();
    duration_ = length;
    step_ = std::move(step);
    token_ = clock_.addListener([this](const FrameClock::Frame& frame) { advance(frame); });
    if (step_)
        step_(0);
}

void PageTransition::stop()
{
    if (token_)
        clock_.removeListener(token_);
    token_ = 0;
}

void PageTransition::advance(const FrameClock::Frame& frame)
{
    static const QEasingCurve easing(QEasingCurve::InOutQuad);
    // Frame times add up with rounding: a hair short of the end is the end.
    const double t = std::clamp((frame.timestamp - start_) / duration_, 0.0, 1.0);
    const bool last = t >= 1 - 1e-9;
    if (last)
        stop();
    // Only the last step reports 1. A step may start the next change; it is called last.
    const double progress = last ? 1.0 : std::min(easing.valueForProgress(t), 1 - 1e-9);
    Step step = step_;
    if (step)
        step(progress);
}
