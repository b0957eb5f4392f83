/*
 * Feeds column counts, widths, pin changes, store saves and tab switches into PanelLayoutReactions
 * and checks what reaches the window, the state and the controller. A change in the state makes
 * the reactions act on their own, while a width goes through decide() and then applyLayout(). Much
 * of the work is deferred, so the tests move time themselves: processEvents() runs what waits for
 * the next turn, clock.advance() fires the delays, and runPending() releases the fake before-wait
 * scheduler. FakeViewWindow records the calls it gets as text and lets a test set its width.
 */
#include "support/FakeViewWindow.h"
#include "Panel/State/Staging/ColumnSlot.h"
#include "Panel/State/Layout/PanelChrome.h"
#include "Panel/State/Layout/PanelLayoutReactions.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "Panel/State/Selection/TabSelectionState.h"
#include "PanelViewFixture.h"
#include "support/FakeBeforeWaitScheduler.h"
#include "support/FakeClock.h"

#include <QCoreApplication>

using namespace std::chrono_literals;

namespace {

// Puts the same entries into all four lists, so no column is hidden or left out of the tabs. Each
// holds one item named after its title in lower case.
CategoryCache visibleColumns(const QStringList& titles)
{
    CategoryCache cache;
    for (const QString& title : titles) {
        CategoryEntry entry{title, {PanelTestItems::make({title.toLower()})}};
        cache.all.push_back(entry);
        cache.display.push_back(entry);
        cache.visible.push_back(entry);
        cache.tabs.push_back(entry);
    }
    return cache;
}

const QStringList five{QStringLiteral("History"), QStringLiteral("Text"), QStringLiteral("Code"), QStringLiteral("Links"),
    QStringLiteral("Files")};

class LayoutReactions : public PanelViewFixture {
protected:
    LayoutReactions()
        : reactions(state, clock, deadlines, fakeBeforeWait)
    {
        state.setWindow(&window);
    }
    // Shows count columns and lets the deferred fit run.
    void showColumns(int count)
    {
        state.setCachedCategories(visibleColumns(five.mid(0, count)));
        QCoreApplication::processEvents();
    }

    FakeViewWindow window;
    FakeBeforeWaitScheduler fakeBeforeWait;
    PanelLayoutReactions reactions;
};

TEST_F(LayoutReactions, TheWindowFollowsTheVisibleColumnCount)
{
    showColumns(3);
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("columns 3")});

    window.calls.clear();
    showColumns(0);
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("minimum 360")}) << "only the minimum width";

    // A shrink whose columns still fit waits 0.3 s and refits to the count of then.
    showColumns(4);
    window.calls.clear();
    // At 640 two columns still fit, so dropping from four to two only starts the wait. The count
    // is back at three before it ends, and the refit uses that three, not the two that started it.
    window.width = 640;
    showColumns(2);
    EXPECT_TRUE(window.calls.isEmpty());
    showColumns(3);
    window.calls.clear();
    clock.advance(300ms);
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("columns 3")});

    // One that leaves the window too narrow refits at once.
    window.calls.clear();
    window.width = 300;
    showColumns(2);
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("columns 2")});
}

TEST_F(LayoutReactions, InTabModeACountChangeOnlyLocksTabsAgain)
{
    // The flags are compact first, then tabs.
    state.setModeFlags(false, true);
    showColumns(4);
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("lock tabs 4")});
}

TEST_F(LayoutReactions, NothingHappensWhileHistoryToggles)
{
    showColumns(4);
    window.calls.clear();
    window.width = 900;
    showColumns(3); // refit scheduled
    controller.setIsHistoryToggling(true);
    // Neither the refit already scheduled nor this new shrink reaches the window: the delay runs
    // out below without a call.
    showColumns(2);
    clock.advance(300ms);
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(LayoutReactions, ThePinToggleKeepsOneAvailabilityTimer)
{
    state.setIsPinned(true);
    EXPECT_TRUE(controller.isPinned());
    EXPECT_TRUE(reactions.isAvailabilityTimerRunning());
    state.setIsPinned(false);
    EXPECT_FALSE(controller.isPinned());
    EXPECT_FALSE(reactions.isAvailabilityTimerRunning());
    state.setIsPinned(true);
    EXPECT_TRUE(reactions.isAvailabilityTimerRunning());
}

TEST_F(LayoutReactions, APendingDeletionAnnouncedByTheDeleteIsConsumedOnce)
{
    auto a = add({"a", "text", 1});
    auto b = add({"b", "text", 2});
    save();
    state.rebuildCategories();
    // The delete announces itself with this flag. The first change of the ids uses it up and
    // leaves the cached list alone, so a is still in it; the second finds it down, recomputes, and
    // with both ids pending nothing remains.
    controller.setSuppressPendingDeletionRecompute(true);
    state.setPendingDeletionIds({a->id()});
    EXPECT_FALSE(controller.suppressPendingDeletionRecompute());
    EXPECT_EQ(PanelTestItems::joinedNames(state.cachedFilteredItems()), QStringLiteral("b a"));
    state.setPendingDeletionIds({a->id(), b->id()});
    EXPECT_TRUE(state.cachedFilteredItems().empty());
}

TEST_F(LayoutReactions, AStoreChangeRebuildsOnlyWhenTheSignatureMoves)
{
    auto a = add({"a", "text", 1});
    save();
    state.rebuildCategories();
    add({"b", "text", 2});
    // No rebuildCategories() follows: the save itself must bring b into the list.
    save();
    EXPECT_EQ(PanelTestItems::joinedNames(state.cachedFilteredItems()), QStringLiteral("b a"));
    a->setTextContent(QStringLiteral("edited"));
    controller.setIsHistoryToggling(true);
    // With c the list would hold three; the two from before show that this save did not rebuild.
    add({"c", "text", 3});
    save();
    EXPECT_EQ(state.cachedFilteredItems().size(), 2U) << "held back while History toggles";
}

TEST_F(LayoutReactions, ModeHandOffsApplyOnceAndWaitForTheToggle)
{
    showColumns(2);
    reactions.applyLayout(reactions.decide(250));
    EXPECT_FALSE(state.isInCompact()) << "the flags follow on the next turn";
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.isInCompact()) << "outside a resize the locks decide";

    // During a live resize the width counts, so the same 250 that changed nothing above now leads
    // to compact mode, with its own corners and a minimum of 200.
    controller.setInLiveResize(true);
    window.calls.clear();
    reactions.applyLayout(reactions.decide(250));
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.isInCompact());
    EXPECT_TRUE(window.compactCorners);
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("minimum 200")});
    // 251 decides for compact again; a mode already applied must not reach the window twice.
    reactions.applyLayout(reactions.decide(251));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls.size(), 1) << "applied once";

    controller.setInLiveResize(false);
    controller.setIsHistoryToggling(true);
    reactions.applyLayout(reactions.decide(600));
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.isInCompact()) << "frozen while History toggles";
    controller.setIsHistoryToggling(false);
    reactions.applyLayout(reactions.decide(600));
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.isInCompact());
    EXPECT_FALSE(window.compactCorners);
    EXPECT_EQ(window.calls.last(), QStringLiteral("minimum 360"));
}

TEST_F(LayoutReactions, TheClearablesAndTheStagingOrderFollowTheLayout)
{
    showColumns(5);
    // No live resize is on, so the lock is what makes a width of 400 mean tabs.
    controller.setIsLockedInTabMode(true);
    state.setModeFlags(false, true);
    state.tabSelection().select(QStringLiteral("Code"));
    reactions.applyLayout(reactions.decide(400));
    QCoreApplication::processEvents();
    // The order spreads out from the selected tab, left before right: Code is at 2, then come 1
    // and 3, then 0 and 4.
    EXPECT_EQ(controller.columnStagingOrder(),
        (QStringList{QStringLiteral("Code"), QStringLiteral("Text"), QStringLiteral("Links"), QStringLiteral("History"),
            QStringLiteral("Files")}));
    EXPECT_EQ(state.panelChrome().clearableCategories(), QSet<QString>{QStringLiteral("Code")});
}

TEST_F(LayoutReactions, OnlyTheLatestOfTwoQuickTabSwitchesEndsTheReveal)
{
    deadlines.setResizeHoldUntil(std::chrono::milliseconds(0));
    showColumns(3);
    state.hoverMarkerStore().setOverrideColumn(2);
    // With this switch at 0 ms and the next at 100, the first one's step C falls at 150 and must
    // do nothing. The second's clears the override at 250, and its hold of 200 ms ends at 300,
    // which is why 50 ms remain at 250.
    reactions.selectTab(QStringLiteral("Text"));
    clock.advance(100ms);
    reactions.selectTab(QStringLiteral("Code"));
    EXPECT_EQ(state.tabSelection().revealingCategory(), QStringLiteral("Code"));
    fakeBeforeWait.runPending();
    EXPECT_EQ(state.tabSelection().revealingCategory(), std::nullopt) << "the second switch's step B";

    clock.advance(50ms); // the first switch's step C is due, and superseded
    EXPECT_EQ(state.hoverMarkerStore().overrideColumn(), 2);
    EXPECT_TRUE(deadlines.isResizeHeld()) << "the second switch holds 0.2 s";
    clock.advance(100ms);
    EXPECT_EQ(state.hoverMarkerStore().overrideColumn(), std::nullopt);
    EXPECT_TRUE(deadlines.isResizeHeld()) << "held for 0.05 s";
    clock.advance(50ms);
    EXPECT_FALSE(deadlines.isResizeHeld());
}

TEST(ColumnSlots, TheActiveColumnMovesLastWhenAsked)
{
    const CategoryEntries columns = visibleColumns(five.mid(0, 3)).visible;
    auto describe = [](const std::vector<ColumnSlot>& laidOut) {
        QStringList parts;
        for (const ColumnSlot& slot : laidOut)
            parts << QStringLiteral("%1:%2").arg(slot.index).arg(slot.category);
        return parts.join(QLatin1Char(' '));
    };
    // Each slot keeps the index from the original order, so Text is still 1 when placed last. An
    // active index outside 0 to 2, here -1 and 3, moves nothing.
    EXPECT_EQ(describe(columnSlots(columns, 1, true)), QStringLiteral("0:History 2:Code 1:Text"));
    const QString unchanged = QStringLiteral("0:History 1:Text 2:Code");
    EXPECT_EQ(describe(columnSlots(columns, 1, false)), unchanged);
    EXPECT_EQ(describe(columnSlots(columns, -1, true)), unchanged);
    EXPECT_EQ(describe(columnSlots(columns, 3, true)), unchanged);
}

} // namespace
