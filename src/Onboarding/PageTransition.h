#pragma once

#include "Platform/Core/FrameClock.h"

#include <chrono>
#include <functional>

// The progress of a page change from 0 to 1, eased in and out and paced by
// the frame clock. Starting again replaces the running change; the last
// step, and only the last, reports 1.
class PageTransition {
public:
    using Step = std::function<void(double progress)>;

    explicit PageTransition(FrameClock& clock)
        : clock_(clock)
    {
    }
    ~PageTransition() { stop(); }
    PageTransition(const PageTransition&) = delete;
    PageTransition& operator=(const PageTransition&) = delete;

    // Reports 0 at once, then the eased progress on every frame; a duration
    // of 0 or less reports 1 at once and ends.
    void run(FrameClock::Seconds length, Step step);
    // Ends the change where it is, without a last step.
    void stop();
    bool isRunning() const { return token_ != 0; }

private:
    void advance(const FrameClock::Frame& frame);

    FrameClock& clock_;
    FrameClock::Token token_ = 0;
    FrameClock::Seconds start_{};
    FrameClock::Seconds duration_{};
    Step step_;
};
