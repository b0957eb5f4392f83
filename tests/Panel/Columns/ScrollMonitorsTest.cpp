/*
 * Checks the two monitors that decide when scrolling opens the pinned section. The wheel monitor
 * adds up upward mouse steps and calls back at 20 points, provided the column is at its top,
 * hovered and able to expand and no menu is open. The offset monitor turns scroll offsets into an
 * at-top flag and an expansion flag, and spreads its updates over time. Steps are fed in directly
 * or sent as wheel events through the application, and a fake clock moves the offset monitor's
 * intervals.
 */
#include "Panel/Columns/MouseWheelExpandMonitor.h"
#include "Panel/Columns/ScrollOffsetMonitor.h"
#include "Panel/State/Pointer/ApplicationMenuTracker.h"
#include "support/ExpectLog.h"
#include "support/FakeClock.h"
#include "support/SignalCounter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QWheelEvent>
#include <QWindow>

using namespace std::chrono_literals;

namespace {

// A wheel monitor with its conditions already met, so a test takes away just the one it is about.
// The menu tracker is declared first because the monitor is built from it. The callback captures
// this, so the object must not be copied or moved.
struct ArmedWheel {
    ApplicationMenuTracker menus;
    MouseWheelExpandMonitor monitor{menus};
    int expansions = 0;

    ArmedWheel()
    {
        monitor.setIsAtTop(true);
        monitor.setIsHovered(true);
        monitor.setCanExpand(true);
        monitor.setOnExpand([this] { ++expansions; });
    }
};

} // namespace

TEST(MouseWheelExpandMonitor, UpwardStepsExpandOnceTheyReachTwentyPoints)
{
    ArmedWheel wheel;
    // Four steps of 4 make 16, which is too little; the fifth makes 20. The expansion then sets
    // the sum back to 0.
    for (int i = 0; i < 4; ++i)
        wheel.monitor.handleScrollStep(4, false);
    EXPECT_EQ(wheel.expansions, 0);
    wheel.monitor.handleScrollStep(4, false);
    EXPECT_EQ(wheel.expansions, 1) << "a sum of exactly 20 expands";
    EXPECT_EQ(wheel.monitor.accumulatedDelta(), 0);
}

TEST(MouseWheelExpandMonitor, ADownwardStepOrAMissingConditionStartsTheSumAgain)
{
    struct Case {
        const char* name;
        std::function<void(MouseWheelExpandMonitor&)> change;
    };
    // Each condition is restored before the change ends, so a missing expansion afterwards is due
    // to the lost sum and not to the condition itself.
    const Case cases[] = {
        {"downward step", [](MouseWheelExpandMonitor& m) { m.handleScrollStep(-1, false); }},
        {"not at top",
            [](MouseWheelExpandMonitor& m) {
                m.setIsAtTop(false);
                m.handleScrollStep(5, false);
                m.setIsAtTop(true);
            }},
        {"not hovered",
            [](MouseWheelExpandMonitor& m) {
                m.setIsHovered(false);
                m.handleScrollStep(5, false);
                m.setIsHovered(true);
            }},
        {"cannot expand",
            [](MouseWheelExpandMonitor& m) {
                m.setCanExpand(false);
                m.handleScrollStep(5, false);
                m.setCanExpand(true);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArmedWheel wheel;
        // These steps make 15. One more 5 would reach 20 and expand if the change in between had
        // not cleared the sum.
        for (int i = 0; i < 3; ++i)
            wheel.monitor.handleScrollStep(5, false);
        c.change(wheel.monitor);
        EXPECT_EQ(wheel.monitor.accumulatedDelta(), 0);
        wheel.monitor.handleScrollStep(5, false);
        EXPECT_EQ(wheel.expansions, 0);
    }
}

TEST(MouseWheelExpandMonitor, TouchpadScrollingLeavesTheSumAlone)
{
    ArmedWheel wheel;
    // If touchpad steps counted, -40 would clear the 12 and +40 would expand. The second argument
    // marks them as touchpad steps.
    wheel.monitor.handleScrollStep(12, false);
    wheel.monitor.handleScrollStep(-40, true);
    wheel.monitor.handleScrollStep(40, true);
    EXPECT_EQ(wheel.monitor.accumulatedDelta(), 12);
    EXPECT_EQ(wheel.expansions, 0);
}

TEST(MouseWheelExpandMonitor, OnlyWholeNotchesWithoutPixelsOrPhaseCountAsAMouseWheel)
{
    struct Case {
        const char* name;
        QPoint angle;
        QPoint pixels;
        Qt::ScrollPhase phase;
        qreal counted;
    };
    // Qt reports 120 for one notch of an ordinary wheel, so 240 is two notches and 36 is no whole
    // number of them. The last two cases have a full notch's angle and are turned down for their
    // pixels or their phase alone.
    const Case cases[] = {
        {"a notch", {0, 120}, {}, Qt::NoScrollPhase, MouseWheelExpandMonitor::pointsPerNotch},
        {"two notches", {0, 240}, {}, Qt::NoScrollPhase, 2 * MouseWheelExpandMonitor::pointsPerNotch},
        {"a touchpad's smooth step", {0, 36}, {}, Qt::NoScrollPhase, 0},
        {"a step with pixels", {0, 120}, {0, 15}, Qt::NoScrollPhase, 0},
        {"a phased step", {0, 120}, {}, Qt::ScrollUpdate, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArmedWheel wheel;
        const QWheelEvent event(
            QPointF(5, 5), QPointF(5, 5), c.pixels, c.angle, Qt::NoButton, Qt::NoModifier, c.phase, false);
        wheel.monitor.handleScrollWheel(event);
        EXPECT_EQ(wheel.monitor.accumulatedDelta(), c.counted);
    }
}

TEST(MouseWheelExpandMonitor, WatchesTheProgramsWheelEventsWhileStartedAndHovered)
{
    ArmedWheel wheel;
    QWindow window;
    // The event goes to an unrelated window, never to the monitor, so anything counted was seen by
    // watching the application.
    const auto turn = [&window] {
        QWheelEvent event(
            QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&window, &event);
    };
    turn();
    EXPECT_EQ(wheel.monitor.accumulatedDelta(), 0) << "not started";
    wheel.monitor.start();
    for (int i = 0; i < 4; ++i)
        turn();
    EXPECT_EQ(wheel.monitor.accumulatedDelta(), 4 * MouseWheelExpandMonitor::pointsPerNotch);
    wheel.monitor.setIsHovered(false);
    // This step arrives while the pointer is outside, so the four notches collected before are
    // dropped and five new ones are needed.
    turn();
    wheel.monitor.setIsHovered(true);
    EXPECT_EQ(wheel.monitor.accumulatedDelta(), 0) << "the pointer left the column: the sum starts again";
    for (int i = 0; i < 5; ++i)
        turn();
    EXPECT_EQ(wheel.expansions, 1);
    wheel.monitor.stop();
    // The expansion had already emptied the sum, so a value above 0 here would mean the monitor
    // was still watching.
    turn();
    EXPECT_EQ(wheel.monitor.accumulatedDelta(), 0);
}

TEST(MouseWheelExpandMonitor, AnOpenMenuBlocksTheExpansionUntilItCloses)
{
    ArmedWheel wheel;
    wheel.monitor.start();
    QMenu menu;
    menu.addAction(QStringLiteral("Delete"));
    // The offscreen platform cannot raise or grab; the menu opens all the same.
    const ExpectLog offscreen(QStringLiteral("This plugin does not support"));
    menu.popup(QPoint(0, 0));
    EXPECT_TRUE(wheel.monitor.isMenuOpen());
    // Five steps of 4 reach the 20 points that would otherwise expand, so the open menu is what
    // holds them back.
    for (int i = 0; i < 5; ++i)
        wheel.monitor.handleScrollStep(4, false);
    EXPECT_EQ(wheel.expansions, 0);
    menu.hide();
    EXPECT_FALSE(wheel.monitor.isMenuOpen());
    // The same five steps now expand once, without the conditions having to be set again.
    for (int i = 0; i < 5; ++i)
        wheel.monitor.handleScrollStep(4, false);
    EXPECT_EQ(wheel.expansions, 1);
    wheel.monitor.stop();
}

TEST(ScrollOffsetMonitor, AtTopAllowsOnePointAndOverscrollNeedsMoreThanThirty)
{
    FakeClock clock;
    struct Case {
        qreal offset;
        bool atTop;
        bool expand;
    };
    // Positive offsets are overscroll beyond the top, negative ones lie further down the content.
    // The limit of -1 still counts as the top, whereas 30 itself is not yet enough to expand.
    const Case cases[] = {{0, true, false}, {-1, true, false}, {-1.5, false, false}, {30, true, false}, {30.5, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // A new monitor per case keeps the update interval and the held flag of one offset from
        // affecting the next.
        ScrollOffsetMonitor monitor(clock);
        monitor.update(c.offset);
        EXPECT_EQ(monitor.isAtTop(), c.atTop);
        EXPECT_EQ(monitor.shouldExpandPinned(), c.expand);
        clock.advance(1s);
    }
}

TEST(ScrollOffsetMonitor, AnOffsetInsideTheIntervalArrivesWhenItEnds)
{
    FakeClock clock;
    ScrollOffsetMonitor monitor(clock);
    int reports = 0;
    monitor.setOnScrollOffsetUpdate([&] { ++reports; });
    // The first offset is taken at once and opens the interval.
    monitor.update(-200);
    EXPECT_FALSE(monitor.isAtTop());
    clock.advance(5ms);
    monitor.update(-100);
    // This replaces the waiting -100, which is therefore never reported: there are two reports for
    // three updates.
    monitor.update(0); // the return to the top, inside the interval
    EXPECT_FALSE(monitor.isAtTop()) << "nothing is taken inside the interval";
    EXPECT_EQ(reports, 1);
    // With the 5 ms before, 16 ms have passed since the first offset. No further update is made,
    // so the delivery comes from the clock alone.
    clock.advance(11ms);
    EXPECT_TRUE(monitor.isAtTop()) << "the newest offset is delivered when the interval ends";
    EXPECT_EQ(monitor.lastOffset(), 0);
    EXPECT_EQ(reports, 2);
}

TEST(ScrollOffsetMonitor, TheExpansionFlagIsHeldForHalfASecondThenFollowsTheOffset)
{
    FakeClock clock;
    ScrollOffsetMonitor monitor(clock);
    SignalCounter raised(&monitor, &ScrollOffsetMonitor::shouldExpandPinnedChanged);
    monitor.update(40);
    EXPECT_TRUE(monitor.shouldExpandPinned());
    // Waiting 100 ms also gets past the update interval, so the next offset is taken at once and
    // it is the guard that keeps the flag.
    clock.advance(100ms);
    monitor.update(0);
    EXPECT_TRUE(monitor.shouldExpandPinned()) << "the guard keeps the flag";
    // The flag has now been up for 550 ms and the guard is over, so from here the offset decides:
    // 35 keeps the flag and 10 drops it.
    clock.advance(450ms);
    monitor.update(35);
    EXPECT_TRUE(monitor.shouldExpandPinned()) << "an overscroll above 30 keeps it";
    clock.advance(100ms);
    monitor.update(10);
    EXPECT_FALSE(monitor.shouldExpandPinned());
    // One change up at 40 and one down at 10; the updates in between send no signal.
    EXPECT_EQ(raised.count(), 2);
}

TEST(ScrollOffsetMonitor, MenuTrackingFreezesTheFlag)
{
    FakeClock clock;
    ScrollOffsetMonitor monitor(clock);
    monitor.setIsMenuTracking(true);
    // An offset of 60 would otherwise raise the flag. The at-top state is not frozen and still
    // follows the offset.
    monitor.update(60);
    EXPECT_FALSE(monitor.shouldExpandPinned());
    EXPECT_TRUE(monitor.isAtTop());
}
