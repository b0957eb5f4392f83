/*
 * Checks how a FrameClock starts with its first listener and stops with its last, how the shared
 * clock is chosen, and that the timer-driven clock delivers plausible frames. The fake clock ticks
 * by hand; TimerFrameClock needs a running event loop.
 */
#include "Platform/Core/FrameClock.h"
#include "support/FakeFrameClock.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

TEST(FrameClock, TicksOnlyWhileSomeoneListensAndAListenerMayLeaveDuringAFrame)
{
    FakeFrameClock clock;
    EXPECT_FALSE(clock.isTicking());
    std::vector<int> calls;
    // Declared before the first listener so that its lambda can capture it; the real token is
    // filled in below, before any tick.
    FrameClock::Token second = 0;
    const FrameClock::Token first = clock.addListener([&](const FrameClock::Frame&) {
        calls.push_back(1);
        clock.removeListener(second); // the other one must not run in this frame
    });
    second = clock.addListener([&](const FrameClock::Frame&) { calls.push_back(2); });
    EXPECT_TRUE(clock.isTicking());
    EXPECT_EQ(clock.startCount(), 1); // the second listener did not restart it

    clock.tick();
    EXPECT_EQ(calls, std::vector<int>{1});
    clock.removeListener(first);
    EXPECT_FALSE(clock.isTicking());
    clock.tick();
    EXPECT_EQ(calls, std::vector<int>{1});
}

TEST(FrameClock, SharedIsTheInstalledFakeAndFallsBackToTheTimerClock)
{
    {
        // The fake takes over as the shared clock while it lives, so the inner scope must end
        // before the fallback is checked.
        FakeFrameClock fake;
        EXPECT_EQ(&FrameClock::shared(), &fake);
    }
    EXPECT_NE(dynamic_cast<TimerFrameClock*>(&FrameClock::shared()), nullptr);
}

TEST(TimerFrameClock, DeliversFramesWithAdvancingTimestampsAtTheRefreshInterval)
{
    TimerFrameClock clock;
    std::vector<FrameClock::Frame> frames;
    QEventLoop loop;
    const FrameClock::Token token = clock.addListener([&](const FrameClock::Frame& frame) {
        frames.push_back(frame);
        if (frames.size() == 3)
            loop.quit();
    });
    // With the loop as its receiver, the pending quit is dropped when the loop is destroyed.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a guard, never the pass condition
    loop.exec();
    clock.removeListener(token);

    ASSERT_EQ(frames.size(), 3u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_GT(frames[i].duration, 1ms);
        // Together with the line above, this accepts refresh rates from 30 Hz to just under 1000
        // Hz.
        EXPECT_LE(frames[i].duration, FrameClock::Seconds(1.0 / 30));
        EXPECT_NEAR((frames[i].targetTimestamp - frames[i].timestamp).count(), frames[i].duration.count(), 1e-9);
        // Frame timestamps and now() must share one time base for this comparison to hold.
        EXPECT_LE(frames[i].timestamp, clock.now());
        if (i > 0) {
            EXPECT_GT(frames[i].timestamp, frames[i - 1].timestamp);
        }
    }
    EXPECT_FALSE(clock.isTicking());
}
