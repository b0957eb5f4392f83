#include "Panel/State/Staging/StagingDeadlines.h"

#include "Panel/State/Staging/BeforeWaitScheduler.h"
#include "Platform/Core/Clock.h"

StagingDeadlines& StagingDeadlines::shared()
{
    static StagingDeadlines deadlines;
    return deadlines;
}

void StagingDeadlines::holdResizeFor(std::chrono::milliseconds duration)
{
    resizeHoldUntil_ = Clock::shared().uptime() + duration;
}

bool StagingDeadlines::isResizeHeld() const
{
    return Clock::shared().uptime() < resizeHoldUntil_;
}

bool StagingDeadlines::isHandoffPaused() const
{
    return Clock::shared().uptime() < handoffPauseDeadline_;
}

void StagingDeadlines::startHandoffPause()
{
    handoffPauseDeadline_ = Clock::shared().uptime() + handoffPauseLength;
    const std::uint64_t token = ++handoffPauseToken_;
    runOnceBeforeRunLoopWaits([this, token] { releaseHandoffPause(token); });
}

void StagingDeadlines::releaseHandoffPause(std::uint64_t token)
{
    if (handoffPauseToken_ == token)
        handoffPauseDeadline_ = Instant{0};
}
