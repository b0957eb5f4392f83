#pragma once

#include "Platform/Core/Clock.h"

#include <map>
#include <optional>

// A clock that stands still until advance() is called; timers that fall due
// during an advance fire in due order, each seeing now() at its due time.
// Installs itself as the shared clock for its lifetime.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    ~FakeClock() override;

    QDateTime now() const override;
    std::chrono::milliseconds uptime() const override;
    TimerId scheduleOnce(std::chrono::milliseconds delay, std::function<void()> action) override;
    TimerId scheduleAt(const QDateTime& when, std::function<void()> action) override;
    void cancel(TimerId id) override;

    void advance(std::chrono::milliseconds by);
    // Moves the wall clock only (the continuous clock keeps its value).
    void setNow(const QDateTime& now);
    std::size_t pendingTimers() const { return timers_.size(); }
    // How many distinct moments timers fired at: the wake-ups a real
    // event loop would have had for them.
    std::size_t wakeUps() const { return wakeUps_; }
    // The longest delay any timer was scheduled with.
    std::chrono::milliseconds longestDelay() const { return longestDelay_; }

private:
    struct Timer {
        std::chrono::milliseconds due;
        TimerId id;
        std::function<void()> action;
        // A wall-clock alarm's moment; due follows it whenever the wall clock is set.
        std::optional<QDateTime> wallDue;
    };
    // When the timer falls due on the continuous clock.
    std::chrono::milliseconds dueOf(const Timer& timer) const;

    QDateTime wallStart_;
    std::chrono::milliseconds wallOffset_{0};
    std::chrono::milliseconds uptime_{0};
    std::chrono::milliseconds longestDelay_{0};
    TimerId nextId_ = 1;
    std::size_t wakeUps_ = 0;
    std::optional<std::chrono::milliseconds> lastFiredAt_;
    std::map<TimerId, Timer> timers_;
};
