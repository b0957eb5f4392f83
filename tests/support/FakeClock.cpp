/*
 * Keeps a continuous uptime that advance() moves, and derives the wall time from it as start plus
 * uptime plus an offset. Timers sit in one map whether they were set by delay or by wall time;
 * dueOf() brings both to uptime so that they can be compared.
 */
#include "support/FakeClock.h"

#include <algorithm>

FakeClock::FakeClock(QDateTime start)
    : wallStart_(std::move(start))
{
    Clock::setShared(this);
}

FakeClock::~FakeClock()
{
    Clock::setShared(nullptr);
}

QDateTime FakeClock::now() const
{
    return wallStart_.addMSecs((uptime_ + wallOffset_).count());
}

std::chrono::milliseconds FakeClock::uptime() const
{
    return uptime_;
}

Clock::TimerId FakeClock::scheduleOnce(std::chrono::milliseconds delay, std::function<void()> action)
{
    const TimerId id = nextId_++;
    longestDelay_ = std::max(longestDelay_, delay);
    // A negative delay counts as zero: the timer is due now but fires only in the next advance().
    timers_.emplace(id, Timer{uptime_ + std::max(delay, std::chrono::milliseconds(0)), id, std::move(action)});
    return id;
}

Clock::TimerId FakeClock::scheduleAt(const QDateTime& when, std::function<void()> action)
{
    const TimerId id = nextId_++;
    timers_.emplace(id, Timer{{}, id, std::move(action), when});
    return id;
}

// With the wall clock set to 12:05 at uptime 10 s after a 12:00 start, the offset is 290 s; an
// alarm for 12:06 is then due at 360 - 290 = 70 s.
std::chrono::milliseconds FakeClock::dueOf(const Timer& timer) const
{
    if (!timer.wallDue)
        return timer.due;
    // No sooner than the next turn, as for a moment already past.
    return std::max(uptime_, std::chrono::milliseconds(wallStart_.msecsTo(*timer.wallDue)) - wallOffset_);
}

void FakeClock::cancel(TimerId id)
{
    timers_.erase(id);
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    const auto target = uptime_ + by;
    for (;;) {
        // Searched afresh each round, because an action may add or cancel timers or set the wall
        // clock. Equal due times go by id, the order of scheduling.
        auto next = std::min_element(timers_.begin(), timers_.end(), [this](const auto& a, const auto& b) {
            const auto dueA = dueOf(a.second);
            const auto dueB = dueOf(b.second);
            return dueA != dueB ? dueA < dueB : a.first < b.first;
        });
        if (next == timers_.end() || dueOf(next->second) > target)
            break;
        uptime_ = std::max(uptime_, dueOf(next->second));
        if (lastFiredAt_ != uptime_)
            ++wakeUps_;
        lastFiredAt_ = uptime_;
        // The timer leaves the map before its action runs, so the action can schedule or cancel
        // freely.
        auto action = std::move(next->second.action);
        timers_.erase(next);
        action();
    }
    uptime_ = target;
}

void FakeClock::setNow(const QDateTime& now)
{
    wallOffset_ = std::chrono::milliseconds(wallStart_.msecsTo(now)) - uptime_;
}
