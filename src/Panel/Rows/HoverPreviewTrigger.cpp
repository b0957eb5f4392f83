/*
 * Times a row's hover preview as a state machine on one-shot timers. A hover change cancels the
 * pending timer, then either schedules the settle step or asks for the delayed hide; while history
 * is toggling it is ignored and a pending timer stays. Each step asks the hooks for the current
 * state and schedules the next check, until the preview opens by time or the timer is cancelled.
 */
#include "Panel/Rows/HoverPreviewTrigger.h"

#include "Platform/Core/Clock.h"

HoverPreviewTrigger::HoverPreviewTrigger(Clock& clock, Hooks hooks)
    : clock_(clock)
    , hooks_(std::move(hooks))
{
}

HoverPreviewTrigger::~HoverPreviewTrigger()
{
    // The pending callback captures this, so it must not outlive the object.
    cancel();
}

void HoverPreviewTrigger::cancel()
{
    if (timer_)
        clock_.cancel(timer_);
    timer_ = 0;
}

void HoverPreviewTrigger::handleHoverChange(bool hovered)
{
    if (ask(hooks_.isHistoryToggling))
        return;
    cancel();
    if (hovered && !ask(hooks_.isAnyItemDragging)) {
        if (ask(hooks_.inLiveResize) || ask(hooks_.isKeyboardNavigating)) {
            call(hooks_.scheduleHide);
            return;
        }
        phase_ = Phase::settle;
        schedule(settleTime);
        return;
    }
    call(hooks_.scheduleHide);
}

void HoverPreviewTrigger::schedule(std::chrono::milliseconds delay)
{
    timer_ = clock_.scheduleOnce(delay, [this] {
        // Cleared before the step, which may store a new timer; if it schedules none, isRunning()
        // turns false.
        timer_ = 0;
        step();
    });
}

void HoverPreviewTrigger::step()
{
    switch (phase_) {
    case Phase::settle:
        if (ask(hooks_.isHistoryToggling))
            return;
        start_ = clock_.uptime();
        phase_ = Phase::waiting;
        [[fallthrough]];
    case Phase::waiting:
        // Counted from the end of the settle, so about 75 + 1425 = 1500 ms after the pointer
        // arrived. No further check is scheduled, so Alt no longer affects this preview.
        if (clock_.uptime() - start_ >= hoverDelay) {
            call(hooks_.open);
            return;
        }
        if (ask(hooks_.isAltHeld)) {
            call(hooks_.open);
            phase_ = Phase::optionHeld;
        }
        schedule(pollInterval);
        return;
    case Phase::optionHeld:
        if (!ask(hooks_.isAltHeld)) {
            call(hooks_.hideAnimated);
            phase_ = Phase::optionReleased;
        }
        schedule(pollInterval);
        return;
    case Phase::optionReleased:
        if (ask(hooks_.isAltHeld)) {
            call(hooks_.open);
            phase_ = Phase::optionHeld;
        }
        schedule(pollInterval);
        return;
    }
}
