#include "Panel/Window/HistoryColumnAnimation.h"

#include "Panel/Window/PanelColumnGeometry.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
constexpr double stallFactor = 3;
// The timer that ends an animation whose clock stopped gives the frames a
// little longer than the stall rule.
constexpr double watchdogFactor = 4;

template <typename... Args> void run(const std::function<void(Args...)>& step, Args... args)
{
    if (step)
        step(args...);
}
} // namespace

void HistoryColumnAnimation::start(bool expanding, double startWidth, double targetWidth, double seconds, Steps steps)
{
    stop();
    steps_ = std::move(steps);
    expanding_ = expanding;
    startWidth_ = startWidth;
    targetWidth_ = targetWidth;
    duration_ = seconds;
    token_ = frames_.addListener([this](const FrameClock::Frame& frame) { tick(frame); });
    const auto limit = std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * watchdogFactor * 1000)));
    watchdog_ = timers_.scheduleOnce(limit, [this] {
        watchdog_ = 0;
        complete();
    });
}

void HistoryColumnAnimation::tick(const FrameClock::Frame& frame)
{
    const double now = frames_.now();
    if (landed_) {
        finish(false);
        return;
    }
    if (firstTickAt_ == 0)
        firstTickAt_ = now;
    double interval = frame.targetTimestamp - frame.timestamp;
    if (interval <= 0.001)
        interval = frame.duration > 0.001 ? frame.duration : 1.0 / 60;
    if (lastTarget_ == 0)
        clock_ = interval;
    else
        clock_ += std::min(2 * interval, std::max(0.0, frame.targetTimestamp - lastTarget_));
    lastTarget_ = frame.targetTimestamp;

    // Sums of frame intervals fall a hair short of the duration: count that as the end.
    const double fraction = clock_ / duration_;
    const double t = now - firstTickAt_ > stallFactor * duration_ || fraction > 1 - 1e-9 ? 1 : fraction;
    const double eased = PanelColumnGeometry::easeInOut(t);
    const double width = t >= 1 ? targetWidth_ : startWidth_ + (targetWidth_ - startWidth_) * eased;
    run(steps_.progress, eased, t);
    run(steps_.applyRevealWidth, width);
    if (t >= 1)
        landed_ = true;
}

void HistoryColumnAnimation::complete()
{
    if (isRunning())
        finish(true);
}

void HistoryColumnAnimation::finish(bool reportProgress)
{
    Steps steps = std::move(steps_);
    const bool collapsing = !expanding_;
    stop();
    if (collapsing) {
        run(steps.landing);
        run(steps.narrowToTarget);
    }
    run(steps.endReveal);
    if (reportProgress)
        run(steps.progress, 1.0, 1.0);
    run(steps.completion);
}

void HistoryColumnAnimation::stop()
{
    if (token_)
        frames_.removeListener(token_);
    token_ = 0;
    if (watchdog_)
        timers_.cancel(watchdog_);
    watchdog_ = 0;
    steps_ = {};
    clock_ = 0;
    lastTarget_ = 0;
    firstTickAt_ = 0;
    landed_ = false;
}
