#pragma once

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>

// Time as the system's own code sees it: the wall clock, a continuous clock
// that never jumps, and one-shot timers on the main thread. Tests install a
// fake that moves time by hand and fires due timers itself.
class Clock {
public:
    using TimerId = std::uint64_t;

    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Continuous time since an arbitrary origin; only differences mean anything.
    virtual std::chrono::milliseconds uptime() const = 0;
    // Runs action once after delay. Called on the main thread only; the
    // returned id cancels it. A delay beyond longestDelay fires after
    // longestDelay (a timer holds no more): a caller waiting longer re-arms.
    virtual TimerId scheduleOnce(std::chrono::milliseconds delay, std::function<void()> action) = 0;
    static constexpr std::chrono::milliseconds longestDelay{std::numeric_limits<int>::max()};
    // Runs action once when the wall clock reaches when (on the next turn
    // when it has already): later if the clock is set back, sooner if it is
    // set forward, and at once after a sleep of the system that passed it.
    // Main thread only; cancel takes the returned id.
    virtual TimerId scheduleAt(const QDateTime& when, std::function<void()> action) = 0;
    virtual void cancel(TimerId id) = 0;

    // The clock in use: the system clock unless a test installed another.
    static Clock& shared();
    // Installs clock as the shared one (nullptr restores the system clock).
    static void setShared(Clock* clock);
};

class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;

    QDateTime now() const override;
    std::chrono::milliseconds uptime() const override;
    TimerId scheduleOnce(std::chrono::milliseconds delay, std::function<void()> action) override;
    TimerId scheduleAt(const QDateTime& when, std::function<void()> action) override;
    void cancel(TimerId id) override;

private:
    struct Timers;
    Timers* timers_;
};
