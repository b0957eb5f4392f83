/*
 * Tests the panel controller over a fake window and a clock moved by hand. It covers which busy
 * states block prebuilding and staging, how visibility and the layout lock are worked out, and how
 * the column prebuild follows the controller's staging order. The controller shares the clock and
 * the deadlines with the fixture, so a hold placed on the deadlines reaches it without a call of
 * its own. The last test covers two small notifying objects that sit beside the controller.
 */
#include "Panel/State/PanelController.h"

#include "Panel/State/Layout/HistoryToggleFades.h"
#include "Panel/State/NumberShortcutBadges.h"
#include "Panel/State/Staging/StagingDeadlines.h"

#include "PanelStateFixture.h"
#include "support/FakePanelWindow.h"
#include "support/SignalCounter.h"

#include <memory>

namespace {

class PanelControllerTest : public PanelStateTest {
protected:
    // Has to stand before the controller, which takes its address on construction and is destroyed
    // ahead of it.
    FakePanelWindow window;
    PanelController controller{&window, clock, deadlines};
};

enum class Busy { none, liveResize, historyToggling, searchRebuilding, typedJustNow, resizeHold, prebuildStaging };

// Prebuilding and staging have separate expectations because some states block one and not the
// other.
struct BlockingCase {
    const char* label;
    Busy busy;
    bool prebuildBlocked;
    bool stagingBlocked;
};

class PanelControllerBlocking : public PanelControllerTest, public ::testing::WithParamInterface<BlockingCase> { };

TEST_P(PanelControllerBlocking, EachBusyStateBlocksTheTestsThatWaitForIt)
{
    // Starts 10 s in, so a time left at the clock's start lies far outside the half-second typing
    // window.
    clock.advance(10s);
    window.onScreen = true;
    switch (GetParam().busy) {
    case Busy::none:
        break;
    case Busy::liveResize:
        controller.setInLiveResize(true);
        break;
    case Busy::historyToggling:
        controller.setIsHistoryToggling(true);
        break;
    case Busy::searchRebuilding:
        // Long after the last edit: the flag alone blocks.
        controller.noteSearchTextChanged();
        clock.advance(5s);
        controller.setIsSearchRebuilding(true);
        break;
    case Busy::typedJustNow:
        // The clock does not move after the edit, so the typing window has its full length left.
        controller.noteSearchTextChanged();
        break;
    case Busy::resizeHold:
        deadlines.holdResizeFor(200ms);
        break;
    case Busy::prebuildStaging:
        controller.columnPrebuild().startRealizing({QStringLiteral("Text")});
        // Guards the setup: if the prebuild had already finished, the expectations below would be
        // testing an idle controller.
        ASSERT_TRUE(controller.columnPrebuild().isStaging());
        break;
    }
    EXPECT_EQ(controller.isPrebuildBlocked(), GetParam().prebuildBlocked);
    EXPECT_EQ(controller.isStagingBlocked(), GetParam().stagingBlocked);
}

// The resize hold and a running prebuild block staging but leave prebuilding free; the other busy
// states block both. The tests are named by index because the labels contain spaces, which
// GoogleTest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(States, PanelControllerBlocking,
    ::testing::Values(BlockingCase{"idle", Busy::none, false, false},
        BlockingCase{"live resize", Busy::liveResize, true, true},
        BlockingCase{"history toggle", Busy::historyToggling, true, true},
        BlockingCase{"search rebuild", Busy::searchRebuilding, true, true},
        BlockingCase{"search edit just now", Busy::typedJustNow, true, true},
        BlockingCase{"resize hold", Busy::resizeHold, false, true},
        BlockingCase{"columns being realised", Busy::prebuildStaging, false, true}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(PanelControllerTest, TheSearchTypingWindowLastsHalfASecondOnTheContinuousClock)
{
    // Before the first edit: the distant past.
    EXPECT_FALSE(controller.isPrebuildBlocked());
    controller.noteSearchTextChanged();
    clock.advance(300ms);
    EXPECT_TRUE(controller.isPrebuildBlocked());
    EXPECT_TRUE(controller.isStagingBlocked());
    // 300 + 199 = 499 ms is still inside the window; the next millisecond reaches 500 and ends it,
    // so the end itself no longer blocks.
    clock.advance(199ms);
    EXPECT_TRUE(controller.isPrebuildBlocked());
    clock.advance(1ms);
    EXPECT_FALSE(controller.isPrebuildBlocked());
    EXPECT_FALSE(controller.isStagingBlocked());
}

TEST_F(PanelControllerTest, SettingTheWallClockBackNeverFreezesStaging)
{
    controller.noteSearchTextChanged();
    deadlines.holdResizeFor(200ms);
    // Puts the wall clock back a day after both waits have begun. Measured in wall time they would
    // now end a day late; 600 ms of running time is past both the 500 ms window and the 200 ms
    // hold.
    clock.setNow(clock.now().addDays(-1));
    clock.advance(600ms);
    EXPECT_FALSE(controller.isPrebuildBlocked());
    EXPECT_FALSE(controller.isStagingBlocked());
}

TEST_F(PanelControllerTest, LayoutLockPrefersCompact)
{
    EXPECT_EQ(controller.layoutLock(), PanelController::LayoutLock::none);
    controller.setIsLockedInTabMode(true);
    EXPECT_EQ(controller.layoutLock(), PanelController::LayoutLock::tabs);
    // The tab lock is still set here, so this is the case where both compete and compact wins.
    // Releasing the tab lock afterwards must not disturb that.
    controller.setIsLockedInCompact(true);
    EXPECT_EQ(controller.layoutLock(), PanelController::LayoutLock::compact);
    controller.setIsLockedInTabMode(false);
    EXPECT_EQ(controller.layoutLock(), PanelController::LayoutLock::compact);
}

TEST_F(PanelControllerTest, StartsWithThePanelsLocks)
{
    // The flag has to be set before the controller is built. The fixture's own controller was
    // constructed earlier, so a second one is needed to see the locks being read.
    window.lockedInTabMode = true;
    PanelController locked(&window, clock, deadlines);
    EXPECT_TRUE(locked.isLockedInTabMode());
    EXPECT_FALSE(locked.isLockedInCompact());
    EXPECT_EQ(locked.layoutLock(), PanelController::LayoutLock::tabs);
}

TEST_F(PanelControllerTest, AWarmUpCountsAsVisibleUntilItEnds)
{
    EXPECT_FALSE(controller.isPanelVisible());
    // The window is off screen throughout the warm-up, so this flag alone makes the panel visible;
    // further down, being on screen is enough without it.
    controller.setIsWarmingUpPanel(true);
    EXPECT_TRUE(controller.isPanelVisible());
    controller.setIsWarmingUpPanel(false);
    EXPECT_FALSE(controller.isPanelVisible());
    window.onScreen = true;
    EXPECT_TRUE(controller.isPanelVisible());
}

TEST_F(PanelControllerTest, AGonePanelIsNotVisibleAndIsNotAskedAgain)
{
    auto gone = std::make_unique<FakePanelWindow>();
    gone->onScreen = true;
    PanelController orphan(gone.get(), clock, deadlines);
    EXPECT_TRUE(orphan.isPanelVisible());
    // The window goes away without the controller being told. Its pointer has to read as null from
    // then on, and the visibility must turn false although the last answer was true.
    gone.reset();
    EXPECT_EQ(orphan.panel(), nullptr);
    EXPECT_FALSE(orphan.isPanelVisible());
}

TEST_F(PanelControllerTest, TheStagersUseTheControllersOrderAndVisibility)
{
    controller.setColumnStagingOrder({QStringLiteral("Text"), QStringLiteral("Code")});
    // Hidden and not warming up: the delayed start realises nothing.
    controller.columnPrebuild().scheduleRealizing(450ms);
    clock.advance(1s);
    EXPECT_FALSE(controller.columnPrebuild().flag(QStringLiteral("Text"))->isRealized());

    window.onScreen = true;
    // Asks again now that the panel is on screen. The delay takes 450 ms, the further 200 ms
    // leaves room for both columns, and the result has to follow the staging order.
    controller.columnPrebuild().scheduleRealizing(450ms);
    clock.advance(450ms + 200ms);
    EXPECT_EQ(controller.columnPrebuild().realizedOrder(), (QStringList{QStringLiteral("Text"), QStringLiteral("Code")}));
}

TEST_F(PanelControllerTest, TheWarmUpRealisesTheColumnsOnceTheHistoryHasReachedThem)
{
    controller.setIsWarmingUpPanel(true);
    int done = 0;
    controller.realizeForWarmUp([&done] { ++done; });
    clock.advance(1s);
    EXPECT_EQ(done, 0) << "no columns yet: nothing realised, the warm-up goes on";

    // Setting the order is the trigger here: realizeForWarmUp is not called again, so the earlier
    // request must have been waiting for columns.
    controller.setColumnStagingOrder({QStringLiteral("History"), QStringLiteral("Text")});
    clock.advance(1s);
    EXPECT_EQ(controller.columnPrebuild().realizedOrder(), (QStringList{QStringLiteral("History"), QStringLiteral("Text")}));
    EXPECT_EQ(done, 1);
    // A new order after the finished run must not call the callback a second time.
    controller.setColumnStagingOrder({QStringLiteral("Text")});
    clock.advance(1s);
    EXPECT_EQ(done, 1) << "one run for one warm-up";
}

TEST_F(PanelControllerTest, OnlyTheLayoutPropertiesNotifyAndOnlyOnChange)
{
    SignalCounter pinned(&controller, &PanelController::isPinnedChanged);
    SignalCounter resize(&controller, &PanelController::inLiveResizeChanged);
    // The value is false from the start, so this is silent, as is the second true; one signal
    // remains out of three calls.
    controller.setIsPinned(false);
    controller.setIsPinned(true);
    controller.setIsPinned(true);
    controller.setInLiveResize(true);
    EXPECT_EQ(pinned.count(), 1);
    EXPECT_EQ(resize.count(), 1);
}

TEST(PanelSharedObjects, EqualAssignmentsNotifyNobody)
{
    NumberShortcutBadges badges;
    SignalCounter held(&badges, &NumberShortcutBadges::isCommandHeldChanged);
    // Assigns the value just read, so the test holds whatever the default is. The two flips that
    // follow are real changes and give the count of 2.
    badges.setIsCommandHeld(badges.isCommandHeld());
    EXPECT_EQ(held.count(), 0);
    badges.setIsCommandHeld(!badges.isCommandHeld());
    badges.setIsCommandHeld(!badges.isCommandHeld());
    EXPECT_EQ(held.count(), 2);

    HistoryToggleFades fades;
    SignalCounter progress(&fades, &HistoryToggleFades::toggleProgressChanged);
    SignalCounter opacity(&fades, &HistoryToggleFades::searchBarOpacityChanged);
    fades.setSearchBarOpacity(fades.searchBarOpacity());
    fades.setToggleProgress(0.5);
    fades.setToggleProgress(0.5);
    EXPECT_EQ(progress.count(), 1);
    EXPECT_EQ(opacity.count(), 0);
}

} // namespace
