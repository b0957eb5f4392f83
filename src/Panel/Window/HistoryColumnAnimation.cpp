/*
 * Moves a width from start to target on frame callbacks, using two times: clock_ adds up capped
 * steps between frame targets and decides what is drawn, while the time since the first tick
 * serves to detect a stall. start() registers a frame listener and a watchdog timer, and whichever
 * gets there first leads to finish(). A nonzero token_ is what marks the animation as running.
 * finish() clears that state before it runs the callbacks, so completion can start another
 * animation.
 */
#include "Panel/Window/HistoryColumnAnimation.h"

#include "Panel/Window/PanelColumnGeometry.h"

#include <algorithm>
#include <chrono>

namespace {
constexpr double stallFactor = 3;
// The timer that ends an animation whose clock stopped gives the frames a
// little longer than the stall rule.
constexpr double watchdogFactor = 4;
// A frame whose own interval is shorter than this counts the nominal one.
constexpr FrameClock::Seconds shortestInterval{0.001};
constexpr FrameClock::Seconds fallbackInterval{1.0 / 60};

template <typename... Args> void run(const std::function<void(Args...)>& step, Args... args)
{
    if (step)
        step(args...);
}
} // namespace

void HistoryColumnAnimation::start(
    bool expanding, double startWidth, double targetWidth, FrameClock::Seconds duration, Steps steps)
{
    stop();
    steps_ = std::move(steps);
    expanding_ = expanding;
    startWidth_ = startWidth;
    targetWidth_ = targetWidth;
    duration_ = duration;
    token_ = frames_.addListener([this](const FrameClock::Frame& frame) { tick(frame); });
    // Rounding up keeps a tiny duration from giving a zero timeout: 0.1 ms times 4 is 0.4 ms and
    // becomes 1 ms.
    const auto limit = std::chrono::ceil<std::chrono::milliseconds>(duration * watchdogFactor);
    watchdog_ = timers_.scheduleOnce(limit, [this] {
        // Cleared first, so that stop() does not cancel a timer that has already fired.
        watchdog_ = 0;
        complete();
    });
}

void HistoryColumnAnimation::tick(const FrameClock::Frame& frame)
{
    const FrameClock::Seconds now = frames_.now();
    // The previous tick drew the target width and reported progress 1. Landing waits for this tick
    // so that last step gets a frame of its own before the window's frame changes.
    if (landed_) {
        finish(false);
        return;
    }
    if (firstTickAt_ == FrameClock::Seconds::zero())
        firstTickAt_ = now;
    FrameClock::Seconds interval = frame.targetTimestamp - frame.timestamp;
    // Timestamps that coincide or run backwards give no usable interval, so the frame's nominal
    // duration stands in, then 1/60 s.
    if (interval <= shortestInterval)
        interval = frame.duration > shortestInterval ? frame.duration : fallbackInterval;
    // Zero means no frame has been counted yet, and the first one advances a full interval. Later
    // a 100 ms gap at 1/60 s intervals adds about 33 ms, and a target that moves backwards adds
    // nothing.
    if (lastTarget_ == FrameClock::Seconds::zero())
        clock_ = interval;
    else
        clock_ += std::min(2 * interval, std::max(FrameClock::Seconds::zero(), frame.targetTimestamp - lastTarget_));
    lastTarget_ = frame.targetTimestamp;

    // Sums of frame intervals fall a hair short of the duration: count that as the end.
    const double fraction = clock_ / duration_;
    // A zero duration makes the fraction infinite, which lands on the first tick.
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
    // Taken out before stop() empties steps_, and kept local so the callbacks survive a start()
    // made from within one of them.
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
    clock_ = {};
    lastTarget_ = {};
    firstTickAt_ = {};
    landed_ = false;
}
