/*
 * Checks two clocks with the same scheduling calls: FakeClock, where time moves when a test calls
 * advance() or setNow(), and SystemClock, which needs the Qt event loop to run. Both take one-shot
 * timers measured by elapsed time and alarms tied to a wall clock moment, and both can cancel by
 * id. The SystemClock tests pump events until a flag or list shows the result, with a 5 second cap
 * so that a lost timer fails instead of hanging.
 */
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

TEST(FakeClock, FiresDueTimersInOrderAndSkipsCancelled)
{
    FakeClock clock;
    std::vector<int> fired;
    std::vector<std::chrono::milliseconds> seenAt;
    clock.scheduleOnce(300ms, [&] {
        fired.push_back(3);
        seenAt.push_back(clock.uptime());
    });
    clock.scheduleOnce(100ms, [&] {
        fired.push_back(1);
        seenAt.push_back(clock.uptime());
    });
    const auto cancelled = clock.scheduleOnce(200ms, [&] { fired.push_back(2); });
    clock.cancel(cancelled);

    clock.advance(250ms);
    EXPECT_EQ(fired, std::vector<int>{1});
    clock.advance(50ms);
    EXPECT_EQ(fired, (std::vector<int>{1, 3}));
    // Each action sees its own due time, 100 ms and not 250 ms, because advance() stops the clock
    // at every due timer on its way.
    EXPECT_EQ(seenAt, (std::vector<std::chrono::milliseconds>{100ms, 300ms}));
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(FakeClock, TimerScheduledFromATimerFiresWithinTheSameAdvance)
{
    FakeClock clock;
    int count = 0;
    // A named std::function lets the action schedule itself again. It fires at 100, 200, 300, 400
    // and 500 ms, all within one advance of a second.
    std::function<void()> tick = [&] {
        if (++count < 5)
            clock.scheduleOnce(100ms, tick);
    };
    clock.scheduleOnce(100ms, tick);
    clock.advance(1s);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 1, 1), QTime(12, 0, 1)));
}

TEST(SystemClock, OneShotTimerRunsOnTheEventLoopUnlessCancelled)
{
    SystemClock clock;
    bool fired = false;
    bool cancelledFired = false;
    // Due before the other timer, so a cancel that did nothing would normally show before the loop
    // below ends.
    const auto id = clock.scheduleOnce(5ms, [&] { cancelledFired = true; });
    clock.cancel(id);
    clock.scheduleOnce(10ms, [&] { fired = true; });
    QElapsedTimer wait;
    wait.start();
    while (!fired && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(fired);
    EXPECT_FALSE(cancelledFired);
}

TEST(SystemClock, CancellingAFiredTimerLeavesALaterOneAlone)
{
    SystemClock clock;
    bool firstFired = false;
    bool secondFired = false;
    const auto first = clock.scheduleOnce(1ms, [&] { firstFired = true; });
    QElapsedTimer wait;
    wait.start();
    while (!firstFired && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(firstFired);
    // The event dispatcher hands out its timer numbers again; the clock's ids are its own.
    const auto second = clock.scheduleOnce(1ms, [&] { secondFired = true; });
    EXPECT_NE(second, first);
    // A stale id has to be harmless: if it equalled the second timer's id, this call would stop
    // that timer.
    clock.cancel(first);
    wait.restart();
    while (!secondFired && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(secondFired);
}

TEST(FakeClock, AWallClockAlarmFollowsTheSettingOfTheWallClock)
{
    FakeClock clock;
    std::vector<QString> fired;
    const QDateTime start = clock.now();
    clock.scheduleAt(start.addSecs(3600), [&] { fired.push_back(QStringLiteral("in an hour")); });
    clock.scheduleAt(start.addSecs(-1), [&] { fired.push_back(QStringLiteral("past")); });
    // Even a step of zero runs whatever is already due.
    clock.advance(0ms);
    EXPECT_EQ(fired, std::vector<QString>{QStringLiteral("past")});

    clock.setNow(start.addSecs(7200)); // set forward past the alarm
    clock.advance(0ms);
    EXPECT_EQ(fired.size(), 2u);

    clock.scheduleAt(clock.now().addSecs(10), [&] { fired.push_back(QStringLiteral("set back")); });
    // The alarm stands at start + 7210 s and the clock goes back to start + 3600 s. Ten seconds
    // reach 3610, and another 3600 reach the alarm exactly.
    clock.setNow(clock.now().addSecs(-3600));
    clock.advance(10s);
    EXPECT_EQ(fired.size(), 2u) << "the wall clock is an hour short of the alarm";
    clock.advance(3600s);
    EXPECT_EQ(fired.back(), QStringLiteral("set back"));
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(SystemClock, AWallClockAlarmRunsOnceItsMomentHasComeUnlessCancelled)
{
    SystemClock clock;
    std::vector<QString> fired;
    const auto cancelled = clock.scheduleAt(clock.now().addMSecs(5), [&] { fired.push_back(QStringLiteral("cancelled")); });
    clock.cancel(cancelled);
    const QDateTime due = clock.now().addMSecs(20);
    QDateTime firedAt;
    clock.scheduleAt(due, [&] {
        firedAt = QDateTime::currentDateTime();
        fired.push_back(QStringLiteral("due"));
        // An action may arm the next alarm, as the retention pass does.
        clock.scheduleAt(clock.now().addSecs(-60), [&] { fired.push_back(QStringLiteral("past")); });
    });
    QElapsedTimer wait;
    wait.start();
    while (fired.size() < 2 && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(fired, (std::vector<QString>{QStringLiteral("due"), QStringLiteral("past")}));
    // Qt's default coarse timers may fire slightly early, so this holds the alarm to the wall
    // clock moment itself.
    EXPECT_GE(firedAt, due);
}
