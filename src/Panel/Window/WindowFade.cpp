/*
 * Moves a window's opacity in a straight line from its value at the start to the target, one step
 * per clock frame, then leaves the clock and calls the completion.
 */
#include "Panel/Window/WindowFade.h"

#include <algorithm>

void WindowFade::run(double targetOpacity, FrameClock::Seconds duration, std::function<void()> done)
{
    stop();
    if (!window_)
        return;
    if (duration <= duration.zero()) {
        window_->setWindowOpacity(targetOpacity);
        if (done)
            done();
        return;
    }
    // Starting from the current opacity lets a fade that replaces another carry on without a jump.
    from_ = window_->windowOpacity();
    to_ = targetOpacity;
    start_ = clock_->now();
    duration_ = duration;
    done_ = std::move(done);
    token_ = clock_->addListener([this](const FrameClock::Frame& frame) { step(frame); });
}

void WindowFade::stop()
{
    if (token_)
        clock_->removeListener(token_);
    token_ = 0;
    done_ = nullptr;
}

void WindowFade::step(const FrameClock::Frame& frame)
{
    const double t = std::clamp((frame.timestamp - start_) / duration_, 0.0, 1.0);
    if (window_)
        window_->setWindowOpacity(from_ + (to_ - from_) * t);
    if (t < 1 && window_)
        return;
    // Taken out before stop() clears it and called last, so the completion may itself start a new
    // fade.
    std::function<void()> done = std::move(done_);
    stop();
    if (done && window_)
        done();
}
