/*
 * Checks which pasteboard changes the clipboard monitor captures, and when, on a clock that the
 * tests advance by hand. A test starts the monitor, changes the pasteboard, moves the clock on so
 * that due checks run, and then reads what was captured. With the plain pasteboard the monitor
 * looks every 100 ms. With one that reports its changes, a report arms a single check and no timer
 * runs in between. Both ways share the rules on spacing, own writes and pauses.
 */
#include "MonitorFixture.h"

#include "Model/ClipboardDatabaseActor.h"
#include "Model/NotificationNames.h"
#include "Platform/Core/NotificationCenter.h"

#include <QTest>

namespace {

using PollingTest = MonitorFixture;

// What lies on the pasteboard when the monitor starts is its baseline, not a change. The second
// copy shows that the monitor was working, so the empty result before it means something.
TEST_F(PollingTest, ContentPresentAtStartIsNeverCaptured)
{
    pasteboard.copyText(QStringLiteral("before start"));
    startMonitor();
    clock.advance(ms(1000));
    EXPECT_TRUE(captured.empty());

    pasteboard.copyText(QStringLiteral("first copy"));
    clock.advance(ms(100));
    EXPECT_EQ(capturedTexts(), QStringList{QStringLiteral("first copy")});
}

TEST_F(PollingTest, PollsTenTimesASecondAndCountsIdleTicks)
{
    ClipboardMonitor& m = startMonitor();
    EXPECT_TRUE(m.isPolling());
    clock.advance(ms(1000));
    // One check per 100 ms makes ten in 1000 ms, and none of them found a change.
    EXPECT_EQ(m.idleTicks(), 10);
    pasteboard.copyText(QStringLiteral("x"));
    clock.advance(ms(100));
    // The check at 1100 ms takes the copy and sets the count back to 0 instead of raising it to
    // 11.
    EXPECT_EQ(m.idleTicks(), 0);
    EXPECT_EQ(m.lastChangeCount(), pasteboard.changeCount());
    EXPECT_EQ(m.lastProcessedUptime(), clock.uptime());
}

// Two captures lie at least 250 ms apart. Polls come only every 100 ms, so here the gap becomes
// 300 ms. The pasteboard holds just its latest content, so "two", replaced by "three" before a
// check may take it, is lost.
TEST_F(PollingTest, ChangesAreSpacedAQuarterSecondApart)
{
    startMonitor(); // first check at 100 ms
    clock.advance(ms(50));
    pasteboard.copyText(QStringLiteral("one"));
    clock.advance(ms(50)); // 100: taken
    EXPECT_EQ(captured.size(), 1u);
    clock.advance(ms(50));
    pasteboard.copyText(QStringLiteral("two"));
    clock.advance(ms(100)); // 250
    pasteboard.copyText(QStringLiteral("three"));
    clock.advance(ms(100)); // 350: polls at 200 and 300 were too early
    EXPECT_EQ(captured.size(), 1u);
    clock.advance(ms(100)); // 400: 300 ms after the first
    EXPECT_EQ(capturedTexts(), (QStringList{QStringLiteral("one"), QStringLiteral("three")}));
    // Ten more checks show that "two" was not queued for later and "three" is not taken again.
    clock.advance(ms(1000));
    EXPECT_EQ(captured.size(), 2u);
}

TEST_F(PollingTest, OwnWriteIsSkippedExactlyOnce)
{
    ClipboardMonitor& m = startMonitor();
    PasteboardItem item;
    item.setString(PasteboardType::string, QStringLiteral("pasted by us"));
    // The write runs first, and its result is the mark that tells the monitor which change is its
    // own. The clock stands still meanwhile, so no poll can come between the two.
    m.ignoreNextChange(pasteboard.writeItems({item}));
    clock.advance(ms(100));
    EXPECT_TRUE(captured.empty());
    // A skipped write still counts as processed: both the change count and the time move on,
    // otherwise the next check would meet the same change again.
    EXPECT_EQ(m.lastChangeCount(), pasteboard.changeCount());
    EXPECT_EQ(m.lastProcessedUptime(), clock.uptime());

    // Waits out the 250 ms spacing, which also runs from a skipped write.
    clock.advance(ms(300));
    pasteboard.copyText(QStringLiteral("user copy"));
    clock.advance(ms(100));
    EXPECT_EQ(capturedTexts(), QStringList{QStringLiteral("user copy")});
}

TEST_F(PollingTest, UserCopyRightAfterOwnWriteIsNotSwallowed)
{
    ClipboardMonitor& m = startMonitor();
    PasteboardItem item;
    item.setString(PasteboardType::string, QStringLiteral("pasted by us"));
    m.ignoreNextChange(pasteboard.writeItems({item}));
    // No check has run since the own write, so the next one meets both changes at once. The mark
    // belongs to the earlier one and must not hide the newer content.
    pasteboard.copyText(QStringLiteral("user copy"));
    clock.advance(ms(100));
    EXPECT_EQ(capturedTexts(), QStringList{QStringLiteral("user copy")});

    // The mark is used up: the next change is captured as well.
    clock.advance(ms(300));
    pasteboard.copyText(QStringLiteral("later copy"));
    clock.advance(ms(100));
    EXPECT_EQ(captured.size(), 2u);
}

// After resuming, the pasteboard still holds the text copied during the pause. It stays out
// because resuming takes the present state as the new baseline.
TEST_F(PollingTest, CopiesDuringAPauseAreNeverCaptured)
{
    ClipboardMonitor& m = startMonitor();
    settings->pauseCapture(std::nullopt);
    EXPECT_FALSE(m.isPolling());
    pasteboard.copyText(QStringLiteral("during pause"));
    clock.advance(ms(2000));
    EXPECT_TRUE(captured.empty());

    settings->resumeCapture();
    // The pause setting reaches the monitor within the call, without the clock moving.
    EXPECT_TRUE(m.isPolling());
    clock.advance(ms(1000));
    EXPECT_TRUE(captured.empty());
    pasteboard.copyText(QStringLiteral("after pause"));
    clock.advance(ms(100));
    EXPECT_EQ(capturedTexts(), QStringList{QStringLiteral("after pause")});
}

TEST_F(PollingTest, TimedPauseEndsByItself)
{
    ClipboardMonitor& m = startMonitor();
    settings->pauseCapture(std::chrono::seconds(60));
    pasteboard.copyText(QStringLiteral("during pause"));
    // At 59 s the 60 s pause still holds, and at 61 s it is over. The last 500 ms leave room for
    // several checks, which must not take the text copied meanwhile.
    clock.advance(ms(59000));
    EXPECT_FALSE(m.isPolling());
    clock.advance(ms(2000));
    EXPECT_TRUE(m.isPolling());
    clock.advance(ms(500));
    EXPECT_TRUE(captured.empty());
}

TEST_F(PollingTest, PausedAtStartNoCheckRunsUntilResumed)
{
    settings->pauseCapture(std::nullopt);
    ClipboardMonitor& m = startMonitor();
    EXPECT_FALSE(m.isPolling());
    pasteboard.copyText(QStringLiteral("x"));
    clock.advance(ms(1000));
    // A running monitor would have counted ten idle ticks by now, so 0 means that no check ran at
    // all.
    EXPECT_EQ(m.idleTicks(), 0);
    EXPECT_TRUE(captured.empty());
    settings->resumeCapture();
    EXPECT_TRUE(m.isPolling());
}

TEST_F(PollingTest, ResumeWhileACheckIsPendingKeepsTheChangeCount)
{
    startMonitor();
    pasteboard.copyText(QStringLiteral("pending change"));
    // Announces a pause change although capture was never paused. A monitor that is already
    // polling must not renew its baseline here, or the copy still waiting for its first check
    // would be lost.
    NotificationCenter::defaultCenter().post(NotificationName::capturePauseChanged);
    clock.advance(ms(100));
    EXPECT_EQ(capturedTexts(), QStringList{QStringLiteral("pending change")});
}

// The start-up prewarm hangs on the creation of the monitor, so it is never started here. The
// recorded flag is false for the start-up run and true for the one after a theme change.
TEST_F(PollingTest, PrewarmRunsOnceAfterCreationAndOnceAfterAThemeBurst)
{
    createMonitor();
    clock.advance(ClipboardMonitor::startupPrewarmDelay - ms(1));
    EXPECT_TRUE(prewarms.empty()) << "not before start-up has settled";
    clock.advance(ms(1));
    EXPECT_EQ(prewarms, std::vector<bool>{false});

    auto& center = NotificationCenter::defaultCenter();
    // Each change restarts a delay of 1000 ms. Counted from the first change, the prewarm would
    // already have run before the next check of the size.
    for (int i = 0; i < 3; ++i) {
        center.post(NotificationName::codeThemeChanged);
        clock.advance(ms(300));
    }
    clock.advance(ms(600)); // 900 ms after the third change
    EXPECT_EQ(prewarms.size(), 1u);
    clock.advance(ms(100));
    EXPECT_EQ(prewarms, (std::vector<bool>{false, true}));
    clock.advance(ms(5000));
    EXPECT_EQ(prewarms.size(), 2u);
}

// A pasteboard that reports its changes, as the X11 one does.
class ReportedChangesTest : public MonitorFixture {
protected:
    // Set before a test body can create its monitor, so the monitor meets a reporting pasteboard
    // from the outset.
    ReportedChangesTest() { pasteboard.reporting = true; }
};

TEST_F(ReportedChangesTest, ACopyIsTakenOnTheNextTurnAndAnIdleHourCostsNoWakeUp)
{
    ClipboardMonitor& m = startMonitor();
    clock.advance(ms(100)); // the first check after start
    pasteboard.copyText(QStringLiteral("copied"));
    EXPECT_TRUE(captured.empty()); // not from inside the report
    // Moving the clock by 0 ms runs what is already due, so the capture comes without any delay.
    clock.advance(ms(0));
    EXPECT_EQ(capturedTexts(), QStringList{QStringLiteral("copied")});

    // The prewarm timer would otherwise fire within the measured hour and count as a wake-up.
    clock.advance(ClipboardMonitor::startupPrewarmDelay); // past the start-up prewarm
    // The first retention pass has answered (nothing is stored that can expire).
    auto barrier = m.databaseActor().hasPinnedText(QStringLiteral("barrier"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return barrier.isFinished(); }, 5000));
    QCoreApplication::processEvents();
    // Start, capture and prewarm have woken the clock before, so only the difference counts.
    const std::size_t wakeUpsBefore = clock.wakeUps();
    // One hour. Polling every 100 ms would wake up 36,000 times in it.
    clock.advance(ms(3600000));
    EXPECT_EQ(clock.wakeUps() - wakeUpsBefore, 0u);
    EXPECT_EQ(clock.pendingTimers(), 0u);
    // Polling here means that the monitor is watching, even though no timer is pending.
    EXPECT_TRUE(m.isPolling());
    pasteboard.copyText(QStringLiteral("an hour later"));
    clock.advance(ms(0));
    EXPECT_EQ(capturedTexts(), (QStringList{QStringLiteral("copied"), QStringLiteral("an hour later")}));
}

// "two" arrives at 150 ms, 50 ms after the first capture, so its check is put off. "three"
// replaces it at 250 ms. Unlike with polling, the delayed check falls exactly on the end of the
// spacing, at 350 ms.
TEST_F(ReportedChangesTest, AChangeTooSoonIsTakenWhenTheSpacingHasPassed)
{
    startMonitor();
    clock.advance(ms(100));
    pasteboard.copyText(QStringLiteral("one"));
    clock.advance(ms(50)); // taken at 100
    pasteboard.copyText(QStringLiteral("two"));
    clock.advance(ms(100));
    pasteboard.copyText(QStringLiteral("three"));
    clock.advance(ms(99)); // 349
    EXPECT_EQ(captured.size(), 1u);
    clock.advance(ms(1)); // 350: 250 ms after the first was taken
    EXPECT_EQ(capturedTexts(), (QStringList{QStringLiteral("one"), QStringLiteral("three")}));
    clock.advance(ms(60000));
    EXPECT_EQ(captured.size(), 2u);
}

TEST_F(ReportedChangesTest, OwnWriteMarkedAfterItsReportIsStillSkipped)
{
    ClipboardMonitor& m = startMonitor();
    clock.advance(ms(100));
    PasteboardItem item;
    item.setString(PasteboardType::string, QStringLiteral("pasted by us"));
    // The write reports its change before the caller can mark it.
    m.ignoreNextChange(pasteboard.writeItems({item}));
    // The check armed by the report runs only now, when the mark is already set. Run from inside
    // the report, it would have captured the own write.
    clock.advance(ms(0));
    EXPECT_TRUE(captured.empty());
    EXPECT_EQ(m.lastChangeCount(), pasteboard.changeCount());

    clock.advance(ms(300));
    pasteboard.copyText(QStringLiteral("user copy"));
    clock.advance(ms(0));
    EXPECT_EQ(capturedTexts(), QStringList{QStringLiteral("user copy")});
}

TEST_F(ReportedChangesTest, AReportDuringAPauseArmsNoCheck)
{
    ClipboardMonitor& m = startMonitor();
    settings->pauseCapture(std::nullopt);
    pasteboard.copyText(QStringLiteral("during pause"));
    EXPECT_FALSE(m.isPolling());
    clock.advance(ms(60000));
    // The pause began before the first check after start, so not even that one was counted.
    EXPECT_EQ(m.idleTicks(), 0);

    settings->resumeCapture();
    clock.advance(ms(1000));
    EXPECT_TRUE(captured.empty());
    pasteboard.copyText(QStringLiteral("after pause"));
    clock.advance(ms(0));
    EXPECT_EQ(capturedTexts(), QStringList{QStringLiteral("after pause")});
}

TEST_F(PollingTest, SharedMonitorIsTheLiveOne)
{
    // Holds only if no monitor of an earlier test is still alive.
    EXPECT_EQ(ClipboardMonitor::shared(), nullptr);
    ClipboardMonitor& m = createMonitor();
    EXPECT_EQ(ClipboardMonitor::shared(), &m);
    m.deletingIds().insert(QUuid::createUuid());
    // The identifier inserted through one reference is seen through the other, so the set belongs
    // to the single live monitor.
    EXPECT_EQ(ClipboardMonitor::shared()->deletingIds().size(), 1);
    monitor.reset();
    EXPECT_EQ(ClipboardMonitor::shared(), nullptr);
}

} // namespace
