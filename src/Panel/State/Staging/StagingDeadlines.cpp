/*
 * Keeps both deadlines as plain instants compared with the clock on each query, so they lapse
 * without a timer; a callback can also end the hand-over pause early.
 */
#include "Panel/State/Staging/StagingDeadlines.h"

#include "Panel/State/Staging/BeforeWaitScheduler.h"
#include "Platform/Core/Clock.h"

StagingDeadlines::StagingDeadlines(Clock& clock, BeforeWaitScheduler& beforeWait)
    : clock_(clock)
    , beforeWait_(beforeWait)
{
}

void StagingDeadlines::holdResizeFor(std::chrono::milliseconds duration)
{
    resizeHoldUntil_ = clock_.uptime() + duration;
}

bool StagingDeadlines::isResizeHeld() const
{
    return clock_.uptime() < resizeHoldUntil_;
}

bool StagingDeadlines::isHandoffPaused() const
{
    return clock_.uptime() < handoffPauseDeadline_;
}

void StagingDeadlines::startHandoffPause()
{
    handoffPauseDeadline_ = clock_.uptime() + handoffPauseLength;
    // With two pauses started before the loop waits, the first callback carries token 1, finds 2
    // and leaves the newer deadline alone.
    const std::uint64_t token = ++handoffPauseToken_;
    beforeWait_.runOnceBeforeWaiting([this, token] { releaseHandoffPause(token); });
}

void StagingDeadlines::releaseHandoffPause(std::uint64_t token)
{
    if (handoffPauseToken_ == token)
        handoffPauseDeadline_ = Instant{0};
}
