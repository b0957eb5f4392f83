/*
 * Checks the rules that turn pointer positions into hover, selection and window drags, and those
 * for click-through width and caret position. For hover, the coordinator looks a point up among
 * the markers in the store, remembers the match and writes the row into the selection state, whose
 * signals are counted to catch needless writes. Keyboard mode, a recent scroll and suppressed
 * hover each hold such writes back. The drag gesture and the two free functions are tested on
 * plain values.
 */
#include "Panel/State/Pointer/DraggableOverlayRules.h"
#include "Panel/State/Pointer/MouseMovedCoordinator.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Pointer/WindowDragGesture.h"

#include "PanelStateFixture.h"
#include "support/FakeHoverMarker.h"
#include "support/SignalCounter.h"

namespace {

// Two rows of column 0 with a 10 pt gap between them.
class MouseMovedCoordinatorTest : public PanelStateTest {
protected:
    MouseMovedCoordinatorTest()
    {
        store.registerMarker(&first, 0, 0, firstID, false);
        store.registerMarker(&second, 0, 1, secondID, false);
        coordinator.setSelectionState(&selection);
        coordinator.setMarkerStore(&store);
        clock.advance(10s);
    }
    // Adds up all three signals, so a needless write to one property can't hide behind the others.
    int selectionWrites() const { return indexChanges.count() + hoveredChanges.count() + columnChanges.count(); }

    QObject window;
    FakeHoverMarker first{{0, 0, 160, 40}, &window};
    FakeHoverMarker second{{0, 50, 160, 40}, &window};
    QUuid firstID = QUuid::createUuid();
    QUuid secondID = QUuid::createUuid();
    HoverMarkerStore store;
    PanelSelectionState selection;
    MouseMovedCoordinator coordinator{clock};
    // The counters are declared after selection because they take its address and signals when
    // constructed.
    SignalCounter indexChanges{&selection, &PanelSelectionState::selectedItemIndexChanged};
    SignalCounter hoveredChanges{&selection, &PanelSelectionState::hoveredItemIDChanged};
    SignalCounter columnChanges{&selection, &PanelSelectionState::selectedColumnIndexChanged};
    const QPointF onFirst{10, 10};
    const QPointF onFirstAgain{100, 30};
    const QPointF onSecond{10, 60};
    const QPointF inGap{10, 45};
};

TEST_F(MouseMovedCoordinatorTest, MovesWithinARowWriteOnceAndAGapClearsOnce)
{
    coordinator.handleMouseMoved(onFirst);
    EXPECT_EQ(selection.hoveredItemID(), firstID);
    EXPECT_EQ(selection.selectedItemIndex(), 0);
    // The column counter is not reset, so the zero expected below also says that the first move
    // signalled no column change.
    indexChanges.reset();
    hoveredChanges.reset();

    coordinator.handleMouseMoved(onFirstAgain);
    EXPECT_EQ(selectionWrites(), 0);

    coordinator.handleMouseMoved(inGap);
    EXPECT_EQ(selection.selectedItemIndex(), std::nullopt);
    EXPECT_EQ(indexChanges.count(), 1);
    // Another point in the gap, 50 pt to the right: the selection is already empty and must not be
    // cleared and signalled again.
    coordinator.handleMouseMoved(inGap + QPointF(50, 0));
    EXPECT_EQ(indexChanges.count(), 1);

    coordinator.handleMouseMoved(onSecond);
    EXPECT_EQ(selection.hoveredItemID(), secondID);
    EXPECT_TRUE(selection.hoverFlag(0, secondID)->isHovered());
}

// The coordinator still remembers the first row as its last match. If it compared only with that,
// it would take the second move for no change and leave the row unselected.
TEST_F(MouseMovedCoordinatorTest, AfterTheSelectionWasClearedElsewhereTheSameRowSelectsAgain)
{
    coordinator.handleMouseMoved(onFirst);
    selection.clearSelection();
    coordinator.handleMouseMoved(onFirstAgain);
    EXPECT_EQ(selection.hoveredItemID(), firstID);
}

// A move is ignored while less than 150 ms have passed since the wipe: 149 ms is too early, 150 ms
// is enough.
TEST_F(MouseMovedCoordinatorTest, MovesRightAfterAScrollWipeAreIgnored)
{
    selection.setLastScrollWipeTime(clock.uptime());
    clock.advance(149ms);
    coordinator.handleMouseMoved(onFirst);
    EXPECT_EQ(selection.selectedItemIndex(), std::nullopt);
    clock.advance(1ms);
    coordinator.handleMouseMoved(onFirst);
    EXPECT_EQ(selection.selectedItemIndex(), 0);

    // A wipe time ahead of now (the clock went back) also waits.
    selection.clearSelection();
    selection.setLastScrollWipeTime(clock.uptime() + 1s);
    coordinator.handleMouseMoved(onSecond);
    EXPECT_EQ(selection.selectedItemIndex(), std::nullopt);
}

// The last match must stay in step with the selection. Had it moved on to the second row here, a
// later move there could look like no change.
TEST_F(MouseMovedCoordinatorTest, SuppressedHoverChangesNothingNotEvenTheLastMatch)
{
    coordinator.handleMouseMoved(onFirst);
    selection.setSuppressHoverSelection(true);
    coordinator.handleMouseMoved(onSecond);
    EXPECT_EQ(selection.hoveredItemID(), firstID);
    EXPECT_EQ(coordinator.lastMatch()->itemID, firstID);
}

TEST_F(MouseMovedCoordinatorTest, KeyboardModeEndsOnlyAtAMoveOverAnItem)
{
    coordinator.handleMouseMoved(onFirst);
    // Selects column 0, row 1, while the coordinator's last match is still row 0 from the pointer.
    selection.selectByKeyboard(0, 1);

    // In hover mode a gap or leaving the window clears the selection; here both must leave the
    // keyboard's row alone.
    coordinator.handleMouseMoved(inGap);
    EXPECT_TRUE(selection.isKeyboardNavigating());
    EXPECT_TRUE(selection.navFlag(0, 1)->isKeyboardSelected());
    coordinator.handleMouseExited();
    EXPECT_TRUE(selection.isKeyboardNavigating());
    EXPECT_EQ(selection.selectedItemIndex(), 1);

    // Even the row matched last ends keyboard mode and is selected.
    coordinator.handleMouseMoved(onFirstAgain);
    EXPECT_FALSE(selection.isKeyboardNavigating());
    EXPECT_EQ(selection.selectedItemIndex(), 0);
    EXPECT_TRUE(selection.hoverFlag(0, firstID)->isHovered());
    EXPECT_FALSE(selection.navFlag(0, 1)->isKeyboardSelected());
}

TEST_F(MouseMovedCoordinatorTest, LeavingClearsTheSelection)
{
    coordinator.handleMouseMoved(onFirst);
    coordinator.handleMouseExited();
    EXPECT_EQ(selection.selectedItemIndex(), std::nullopt);
    // Leaving also forgets the match, so coming back onto the same row counts as new and selects
    // it again.
    EXPECT_FALSE(coordinator.lastMatch());
    coordinator.handleMouseMoved(onFirst);
    EXPECT_EQ(selection.selectedItemIndex(), 0);
}

TEST_F(MouseMovedCoordinatorTest, WithoutASelectionModelOnlyTheLastMatchMoves)
{
    // Never given a selection state, so it has to track its match without writing anywhere.
    MouseMovedCoordinator bare{clock};
    bare.setMarkerStore(&store);
    bare.handleMouseMoved(onSecond);
    ASSERT_TRUE(bare.lastMatch());
    EXPECT_EQ(bare.lastMatch()->itemID, secondID);
    bare.handleMouseExited();
    EXPECT_FALSE(bare.lastMatch());
    EXPECT_EQ(selection.selectedItemIndex(), std::nullopt);
}

// The distance is measured from the press point and has to exceed 3 pt. drag answers true once,
// when the window drag should start; release answers true only for a press that never became a
// drag.
TEST(WindowDragGesture, MoreThanThreePointsStartsOneDragPerPress)
{
    WindowDragGesture gesture;
    EXPECT_FALSE(gesture.drag({50, 50})); // no press
    gesture.press({10, 10});
    EXPECT_FALSE(gesture.drag({13, 10})); // exactly 3 pt
    EXPECT_FALSE(gesture.drag({12.1, 12.1})); // hypot 2.97
    EXPECT_TRUE(gesture.drag({13.1, 10})); // 3.1 pt
    EXPECT_FALSE(gesture.drag({40, 40})); // once per press
    EXPECT_FALSE(gesture.release()); // a drag is no click
    EXPECT_FALSE(gesture.isPressed());

    gesture.press({10, 10});
    EXPECT_FALSE(gesture.drag({11, 11}));
    EXPECT_TRUE(gesture.release()); // a click
}

TEST(DraggableOverlayRules, TheTrailingControlsLetClicksThrough)
{
    // The widths add up: 50 to begin with, 36 more for the first flag and 30 more for the second,
    // so both together give 50 + 36 + 30 = 116.
    EXPECT_EQ(draggableOverlayPassThroughWidth(false, false), 50);
    EXPECT_EQ(draggableOverlayPassThroughWidth(false, true), 80);
    EXPECT_EQ(draggableOverlayPassThroughWidth(true, false), 86);
    EXPECT_EQ(draggableOverlayPassThroughWidth(true, true), 116);
}

TEST(DraggableOverlayRules, TheCaretNeverSplitsASurrogatePair)
{
    const QString emoji = QStringLiteral("find ") + QString::fromUtf8("\xF0\x9F\x98\x80"); // 7 UTF-16 units
    ASSERT_EQ(emoji.size(), 7);
    struct Case {
        QString text;
        qsizetype requested;
        qsizetype expected;
    };
    // "find " takes units 0 to 4 and the emoji units 5 and 6. Position 6 lies between its two
    // halves and moves on to 7, while 5 lies just before it and stays. Requests outside the text
    // are clamped: 40 becomes 7 and -1 becomes 0.
    for (const Case& c : {Case{emoji, 7, 7}, Case{emoji, 6, 7}, Case{emoji, 40, 7}, Case{emoji, -1, 0},
             Case{QStringLiteral("abc"), 3, 3}, Case{QString(), 0, 0}, Case{emoji, 5, 5}}) {
        SCOPED_TRACE(testing::Message() << c.text.toStdString() << " at " << c.requested);
        EXPECT_EQ(caretPositionAtEnd(c.text, c.requested), c.expected);
    }
}

} // namespace
