#include "Panel/State/Staging/StagingDeadlines.h"

#include "Panel/State/Staging/BeforeWaitScheduler.h"

#include "PanelStateFixture.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace {

class StagingDeadlinesTest : public PanelStateTest { };

TEST_F(StagingDeadlinesTest, AStaleReleaseNeverEndsANewerPause)
{
    deadlines.startHandoffPause();
    const auto firstToken = deadlines.handoffPauseToken();
    clock.advance(50ms);
    deadlines.startHandoffPause();
    ASSERT_NE(deadlines.handoffPauseToken(), firstToken);
    ASSERT_EQ(beforeWait.pendingCount(), 2u);

    deadlines.releaseHandoffPause(firstToken);
    EXPECT_EQ(deadlines.handoffPauseDeadline(), 50ms + StagingDeadlines::handoffPauseLength);

    beforeWait.runPending(); // both observers: the stale one, then the current one
    EXPECT_EQ(deadlines.handoffPauseDeadline(), 0ms);
    EXPECT_FALSE(deadlines.isHandoffPaused());
}

TEST_F(StagingDeadlinesTest, APauseAlsoEndsAtItsDeadline)
{
    deadlines.startHandoffPause();
    clock.advance(399ms);
    EXPECT_TRUE(deadlines.isHandoffPaused());
    clock.advance(1ms);
    EXPECT_FALSE(deadlines.isHandoffPaused());
}

TEST_F(StagingDeadlinesTest, TheResizeHoldIsAnAssignmentFromNow)
{
    EXPECT_FALSE(deadlines.isResizeHeld());
    deadlines.holdResizeFor(200ms);
    clock.advance(100ms);
    EXPECT_TRUE(deadlines.isResizeHeld());
    // A shorter hold replaces a longer one.
    deadlines.holdResizeFor(50ms);
    clock.advance(50ms);
    EXPECT_FALSE(deadlines.isResizeHeld());
}

TEST(DispatcherBeforeWaitScheduler, RunsTheWorkOnceAfterTheCurrentTurn)
{
    DispatcherBeforeWaitScheduler scheduler;
    QEventLoop loop;
    int runs = 0;
    bool turnEnded = false;
    bool ranAfterTheTurn = false;
    // A turn of the loop asks for the work, then goes on with its own.
    QMetaObject::invokeMethod(
        &loop,
        [&] {
            scheduler.runOnceBeforeWaiting([&] {
                ++runs;
                ranAfterTheTurn = turnEnded;
                // Let the loop wait a few more times before it ends.
                QTimer::singleShot(20, &loop, &QEventLoop::quit);
            });
            turnEnded = true;
        },
        Qt::QueuedConnection);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();

    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ranAfterTheTurn);
}

TEST(DispatcherBeforeWaitScheduler, WorkStillWaitingWhenTheSchedulerGoesNeverRuns)
{
    // The deadlines a pause would end belong to the same panel services as
    // the scheduler, and are gone with it.
    auto scheduler = std::make_unique<DispatcherBeforeWaitScheduler>();
    int runs = 0;
    scheduler->runOnceBeforeWaiting([&] { ++runs; });
    scheduler.reset();
    // The loop waits: work asked for after the first is gone runs, the first not.
    DispatcherBeforeWaitScheduler later;
    QEventLoop loop;
    bool laterRan = false;
    later.runOnceBeforeWaiting([&] {
        laterRan = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(laterRan);
    EXPECT_EQ(runs, 0);
}

} // namespace
