#pragma once

#include "Platform/Core/Clock.h"
#include "Platform/Core/FrameClock.h"

#include <functional>

// The reveal of the history column: on every frame the visible width of the
// panel's content moves from a start to a target width on a quadratic
// ease-in-out, while the window keeps its size. Time advances by what the
// frames show, at most two frame intervals per frame, so a dropped frame
// never makes the column jump; a clock that stalls for three durations
// draws the target on its next frame, and one that stops ticking is ended
// by a timer. However the animation ends (its last frame, complete(), or
// destruction), the landing of a collapse, progress(1, 1) and the
// completion run exactly once, in that order.
class HistoryColumnAnimation {
public:
    struct Steps {
        std::function<void(double eased, double linear)> progress;
        std::function<void()> landing; // a collapse only: before the panel narrows
        std::function<void()> completion;
        std::function<void(double width)> applyRevealWidth;
        std::function<void()> narrowToTarget; // a collapse only: the frame takes the target width
        std::function<void()> endReveal;
    };

    HistoryColumnAnimation(FrameClock& frames, Clock& clock)
        : frames_(frames)
        , timers_(clock)
    {
    }
    ~HistoryColumnAnimation() { complete(); }
    HistoryColumnAnimation(const HistoryColumnAnimation&) = delete;
    HistoryColumnAnimation& operator=(const HistoryColumnAnimation&) = delete;

    // Replaces a running animation without completing it.
    void start(bool expanding, double startWidth, double targetWidth, FrameClock::Seconds duration, Steps steps);
    // Jumps a running animation to its end.
    void complete();
    bool isRunning() const { return token_ != 0; }

private:
    void tick(const FrameClock::Frame& frame);
    void finish(bool reportProgress);
    void stop();

    FrameClock& frames_;
    Clock& timers_;
    FrameClock::Token token_ = 0;
    Clock::TimerId watchdog_ = 0;
    Steps steps_;
    bool expanding_ = false;
    double startWidth_ = 0;
    double targetWidth_ = 0;
    FrameClock::Seconds duration_{};
    FrameClock::Seconds clock_{};
    FrameClock::Seconds lastTarget_{};
    FrameClock::Seconds firstTickAt_{};
    bool landed_ = false;
};
