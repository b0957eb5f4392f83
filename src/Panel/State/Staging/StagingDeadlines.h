#pragma once

#include <chrono>
#include <cstdint>

class BeforeWaitScheduler;
class Clock;

// The panel's deadlines that coordinate the column staging with the
// rest of the panel: the resize hold, during which content hand-over waits,
// and the hand-over pause, which starts with each hand-over and ends when
// the main event loop is next about to wait (or at its deadline). Instants
// are on the continuous clock (Clock::uptime), so setting the wall clock
// back can never freeze the staging; 0 lies in the past. Main thread only.
class StagingDeadlines {
public:
    using Instant = std::chrono::milliseconds;

    static constexpr std::chrono::milliseconds handoffPauseLength{400};

    StagingDeadlines(Clock& clock, BeforeWaitScheduler& beforeWait);

    Instant resizeHoldUntil() const { return resizeHoldUntil_; }
    void setResizeHoldUntil(Instant value) { resizeHoldUntil_ = value; }
    // resizeHoldUntil = now + duration (also when that is earlier than before).
    void holdResizeFor(std::chrono::milliseconds duration);
    // Now is before resizeHoldUntil.
    bool isResizeHeld() const;

    // 0 while no pause runs.
    Instant handoffPauseDeadline() const { return handoffPauseDeadline_; }
    std::uint64_t handoffPauseToken() const { return handoffPauseToken_; }
    // Now is before handoffPauseDeadline.
    bool isHandoffPaused() const;
    // Starts a new pause: deadline now + 0.4 s, a new token, released before
    // the event loop next waits.
    void startHandoffPause();
    // Ends the pause when token is still the latest one; a stale release
    // never ends a newer pause.
    void releaseHandoffPause(std::uint64_t token);

private:
    Clock& clock_;
    BeforeWaitScheduler& beforeWait_;
    Instant resizeHoldUntil_{0};
    Instant handoffPauseDeadline_{0};
    std::uint64_t handoffPauseToken_ = 0;
};
