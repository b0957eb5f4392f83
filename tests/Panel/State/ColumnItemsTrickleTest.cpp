/*
 * Drives the queue that hands changed contents to the columns behind the live one, one column per
 * timed step. The tests stage a set of columns, change some lists and stage again: the first call
 * records what a column shows, a later one finds the difference and queues the column. Moving the
 * clock then runs the hand-over, and the tests read the snapshots, the pending queue, the
 * generation and the shared pause deadline. A missing snapshot stands for a column that shows its
 * live contents.
 */
#include "Panel/State/Staging/ColumnItemsTrickle.h"

#include "Panel/State/PanelController.h"
#include "Panel/State/Staging/StagingDeadlines.h"

#include "PanelStateFixture.h"
#include "support/FakePanelWindow.h"
#include "support/SignalCounter.h"

namespace {

const QString history = QStringLiteral("History");
const QString text = QStringLiteral("Text");
const QString links = QStringLiteral("Links");
const QString code = QStringLiteral("Code");
const QString files = QStringLiteral("Files");

class ColumnItemsTrickleTest : public PanelStateTest {
protected:
    // Stages the current contents with live as the column in front.
    void stage(const std::optional<QString>& live, const QStringList& order = {}, bool isSearching = false)
    {
        std::vector<ColumnItemsTrickle::Column> columns;
        for (const QString& title : titles)
            columns.push_back({title, contents[title]});
        trickle.stage(columns, overflow, overflowTotals, isSearching, expandedPinned, live, order);
    }
    // Edits only the list kept by the test; the trickle learns of the change at the next stage()
    // call.
    void change(const QString& title) { contents[title].push_back(textItem(title + QStringLiteral(" new"))); }

    // stage() passes the columns in this sequence, so columns that change together are also queued
    // in it, Text before Links.
    QStringList titles{history, text, links, code, files};
    QHash<QString, ClipboardItemList> contents{{history, {textItem("h")}}, {text, {textItem("t")}}, {links, {textItem("l")}},
        {code, {textItem("c")}}, {files, {textItem("f")}}};
    QHash<QString, ClipboardItemList> overflow;
    QHash<QString, int> overflowTotals;
    QSet<QString> expandedPinned;
    // Runs on the clock and deadlines that the tests read, so advancing the clock fires its steps
    // and the pause it starts shows up in deadlines.
    ColumnItemsTrickle trickle{clock, deadlines};
};

TEST_F(ColumnItemsTrickleTest, AColumnSeenForTheFirstTimeShowsItsContentsAtOnce)
{
    overflowTotals[text] = 7;
    expandedPinned = {links};
    stage(history);

    // History is in front, so it gets no snapshot even on its first staging.
    EXPECT_FALSE(trickle.snapshot(history));
    const auto staged = trickle.snapshot(text);
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->items, contents[text]);
    EXPECT_EQ(staged->overflowTotal, 7);
    EXPECT_FALSE(staged->pinnedExpanded);
    EXPECT_TRUE(trickle.snapshot(links)->pinnedExpanded);
    EXPECT_TRUE(trickle.pending().isEmpty());
    EXPECT_EQ(clock.pendingTimers(), 0u);

    // While searching every pinned section counts as expanded.
    trickle.reset();
    stage(history, {}, true);
    // Text is not in expandedPinned, so the true can only come from the searching flag.
    EXPECT_TRUE(trickle.snapshot(text)->pinnedExpanded);
}

TEST_F(ColumnItemsTrickleTest, WithoutALiveColumnEveryColumnShowsLiveContents)
{
    stage(history);
    change(text);
    stage(history);
    // Without a queued column here, the empty queue checked at the end would prove nothing.
    ASSERT_FALSE(trickle.pending().isEmpty());

    stage(std::nullopt);

    for (const QString& title : titles)
        EXPECT_FALSE(trickle.snapshot(title)) << title.toStdString();
    EXPECT_TRUE(trickle.pending().isEmpty());
}

TEST_F(ColumnItemsTrickleTest, TheLiveColumnDropsItsSnapshotAtOnce)
{
    stage(history);
    change(text);
    stage(history);
    ASSERT_TRUE(trickle.pending().contains(text));

    stage(text);

    // The clock has not moved since the change, so staging itself removes the snapshot and the
    // queue entry, not a timed step.
    EXPECT_FALSE(trickle.snapshot(text));
    EXPECT_FALSE(trickle.pending().contains(text));
    // History, now behind, is seen for the first time and shows its contents.
    EXPECT_TRUE(trickle.snapshot(history));
}

TEST_F(ColumnItemsTrickleTest, OnlyChangedColumnsAreQueuedAndEachOnlyOnce)
{
    stage(history);
    // New list objects holding the same items are the same contents.
    stage(history);
    EXPECT_TRUE(trickle.pending().isEmpty());

    change(code);
    stage(history);
    change(code);
    stage(history);
    // Two changes leave three items in the live list, yet the queue holds Code once.
    EXPECT_EQ(trickle.pending(), QStringList{code});
    // The column keeps showing what it showed before.
    EXPECT_EQ(trickle.snapshot(code)->items.size(), 1u);
}

TEST_F(ColumnItemsTrickleTest, AColumnWhoseContentsChangeBackLeavesTheQueue)
{
    stage(history);
    // Copied before the change because change() appends to the stored list in place.
    const ClipboardItemList before = contents[links];
    change(links);
    stage(history);
    ASSERT_EQ(trickle.pending(), QStringList{links});

    contents[links] = before;
    stage(history);

    EXPECT_TRUE(trickle.pending().isEmpty());
}

TEST_F(ColumnItemsTrickleTest, ThePendingColumnsFollowTheStagingOrder)
{
    stage(history);
    // Staging after each change queues the columns one by one, so with no order given the queue
    // keeps the sequence of the changes and not that of titles.
    for (const QString& title : {code, files, text}) {
        change(title);
        stage(history);
    }
    ASSERT_EQ(trickle.pending(), (QStringList{code, files, text}));

    change(links);
    stage(history, {text, links, code});

    // Files is missing from the order and goes last.
    EXPECT_EQ(trickle.pending(), (QStringList{text, links, code, files}));
}

TEST_F(ColumnItemsTrickleTest, HandsOverOneColumnPerStepWithAPauseEach)
{
    SignalCounter generations(&trickle, &ColumnItemsTrickle::generationChanged);
    stage(history);
    change(text);
    change(links);
    stage(history);

    // Both columns were queued by one stage() call, but a step hands over only the first. Text
    // loses its snapshot and so shows live contents, while Links keeps its old one.
    clock.advance(100ms);
    EXPECT_EQ(trickle.generation(), 1);
    EXPECT_EQ(generations.count(), 1);
    EXPECT_FALSE(trickle.snapshot(text));
    EXPECT_TRUE(trickle.snapshot(links));
    EXPECT_EQ(deadlines.handoffPauseToken(), 1u);
    EXPECT_EQ(deadlines.handoffPauseDeadline(), clock.uptime() + 400ms);
    EXPECT_TRUE(deadlines.isHandoffPaused());

    // The panel view lays out again: Text's live contents become its snapshot.
    stage(history);
    EXPECT_EQ(trickle.snapshot(text)->items, contents[text]);

    // The pause ends when the event loop is about to wait.
    beforeWait.runPending();
    // The clock still stands where the pause began, so the work run before the wait clears the
    // deadline, not the passing of the 400 ms.
    EXPECT_EQ(deadlines.handoffPauseDeadline(), 0ms);

    clock.advance(100ms);
    EXPECT_EQ(trickle.generation(), 2);
    EXPECT_EQ(deadlines.handoffPauseToken(), 2u);
    EXPECT_FALSE(trickle.snapshot(links));
    // The queue is empty after two steps, so a further second brings no new generation and leaves
    // no timer behind.
    clock.advance(1s);
    EXPECT_EQ(trickle.generation(), 2);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(ColumnItemsTrickleTest, ResetForgetsStagedAndPendingColumns)
{
    stage(history);
    change(text);
    stage(history);
    trickle.reset();
    EXPECT_FALSE(trickle.snapshot(text));
    EXPECT_TRUE(trickle.pending().isEmpty());
    clock.advance(1s); // the scheduled step finds nothing to hand over
    EXPECT_EQ(trickle.generation(), 0);
}

TEST_F(ColumnItemsTrickleTest, TheResizeHoldDelaysHandOverButNotRealisation)
{
    // Declared before the controller, which holds a pointer to it, so that it is destroyed after
    // the controller.
    FakePanelWindow window;
    window.onScreen = true;
    PanelController controller(&window, clock, deadlines);
    ColumnItemsTrickle& owned = controller.columnItemsTrickle();
    std::vector<ColumnItemsTrickle::Column> columns{{history, contents[history]}, {text, contents[text]}};
    owned.stage(columns, {}, {}, false, {}, history, {});
    columns[1].items.push_back(textItem("t2"));

    // The hold has to stand before the second stage() call, because that call schedules the step
    // and the delay is chosen there.
    deadlines.holdResizeFor(200ms);
    owned.stage(columns, {}, {}, false, {}, history, {});
    controller.columnPrebuild().startRealizing({text});

    clock.advance(100ms);
    EXPECT_TRUE(controller.columnPrebuild().flag(text)->isRealized());
    // Hand-over was blocked when its step was scheduled: it comes 0.25 s later.
    EXPECT_EQ(owned.generation(), 0);
    // 100 ms plus 149 ms is 249 ms, one short of the 250 ms delay. The 200 ms hold has already run
    // out by then, but its end does not bring the step forward.
    clock.advance(149ms);
    EXPECT_EQ(owned.generation(), 0);
    clock.advance(1ms);
    EXPECT_EQ(owned.generation(), 1);
}

} // namespace
