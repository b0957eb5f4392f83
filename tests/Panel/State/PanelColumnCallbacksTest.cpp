/*
 * Drives the column callbacks against a panel state with a test clock, a pointer the test places
 * and two fake rows. The hooks lead back into the fixture: one reads the pointer member, the other
 * counts relayouts. A test sets up a selection, calls a callback, moves the clock or settles, and
 * then reads the outcome from the selection state.
 */
#include "Panel/State/Actions/PanelColumnCallbacks.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "PanelStoreFixture.h"
#include "support/FakeHoverMarker.h"

#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;

class PanelColumnCallbacksTest : public PanelStoreTest {
protected:
    PanelColumnCallbacksTest()
    {
        PanelColumnCallbacks::Hooks hooks;
        // Answers just for the object the rows were registered in. Any other object gets no
        // position, the same answer as when the pointer is unknown.
        hooks.pointerInWindow = [this](QObject* in) -> std::optional<QPointF> {
            if (in != &window)
                return std::nullopt;
            return pointer;
        };
        hooks.relayout = [this] { ++relayouts; };
        callbacks = std::make_unique<PanelColumnCallbacks>(*state, clock, markers, std::move(hooks));
        // Two rows of column 0, one above the other.
        upper = addRow(0, QRectF(0, 0, 160, 40));
        lower = addRow(1, QRectF(0, 40, 160, 40));
    }

    // The fixture keeps ownership of the marker in rows and registers a raw pointer to it, so the
    // marker has to stay in rows for as long as the store may use it.
    QUuid addRow(int index, QRectF rect)
    {
        rows.push_back(std::make_unique<FakeHoverMarker>(rect, &window));
        const QUuid id = QUuid::createUuid();
        markers.registerMarker(rows.back().get(), 0, index, id, false);
        return id;
    }

    PanelSelectionState& selection() { return state->selectionState(); }

    QObject window;
    HoverMarkerStore markers;
    std::vector<std::unique_ptr<FakeHoverMarker>> rows;
    std::optional<QPointF> pointer;
    int relayouts = 0;
    QUuid upper;
    QUuid lower;
    // Declared last and so destroyed first, while the markers, rows and window it was built on
    // still exist.
    std::unique_ptr<PanelColumnCallbacks> callbacks;
};

TEST_F(PanelColumnCallbacksTest, AScrollUnderAStillPointerKeepsOnlyTheHoverOfTheRowStillUnderIt)
{
    struct Case {
        const char* name;
        std::optional<QPointF> pointer;
        bool keyboard;
        bool hoverKept;
    };
    // The rows cover y 0 to 40 and 40 to 80, so y 10 hits the upper one, 50 the lower one and 300
    // neither. The hover is dropped when the pointer is known to be off the upper row, unless the
    // keyboard is in charge.
    const Case cases[] = {
        {"the same row", QPointF(10, 10), false, true},
        {"another row", QPointF(10, 50), false, false},
        {"no row", QPointF(10, 300), false, false},
        {"pointer unknown", std::nullopt, false, true},
        {"keyboard selection", QPointF(10, 50), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hovers the upper row afresh, as the round before may have dropped it.
        selection().selectByHover(0, 0, upper);
        if (c.keyboard)
            selection().setKeyboardNavigating(true);
        pointer = c.pointer;
        // Moves the uptime on, so a wipe time left over from the round before cannot pass for a
        // new one.
        clock.advance(1s);
        callbacks->handleColumnScroll();
        EXPECT_EQ(selection().lastScrollWipeTime(), clock.uptime());
        // The check waits for the scroll to be applied.
        EXPECT_EQ(selection().hoveredItemID(), upper);
        settle();
        EXPECT_EQ(selection().hoveredItemID().has_value(), c.hoverKept);
        EXPECT_EQ(selection().isKeyboardNavigating(), c.keyboard);
        selection().setKeyboardNavigating(false);
    }
}

TEST_F(PanelColumnCallbacksTest, OpeningOrClosingAPinnedSectionPausesHoverForAMoment)
{
    selection().selectByHover(0, 0, upper);
    callbacks->setPinnedExpanded(ColumnTitles::text, true);
    EXPECT_TRUE(state->pinnedExpandedCategories().contains(ColumnTitles::text));
    EXPECT_EQ(selection().hoveredItemID(), upper) << "opening keeps the selection";
    EXPECT_TRUE(selection().suppressHoverSelection());
    EXPECT_EQ(relayouts, 1);
    // Stops one millisecond short of the pause and then steps onto its end: hover is still held
    // back at the first point and free at the second.
    clock.advance(PanelColumnCallbacks::hoverPause - 1ms);
    EXPECT_TRUE(selection().suppressHoverSelection());
    clock.advance(1ms);
    EXPECT_FALSE(selection().suppressHoverSelection());

    callbacks->setPinnedExpanded(ColumnTitles::text, false);
    EXPECT_FALSE(state->pinnedExpandedCategories().contains(ColumnTitles::text));
    EXPECT_FALSE(selection().hoveredItemID()) << "a selected pinned row may have been hidden";
    EXPECT_TRUE(selection().suppressHoverSelection());
    clock.advance(PanelColumnCallbacks::hoverPause);
    EXPECT_FALSE(selection().suppressHoverSelection());
}

TEST_F(PanelColumnCallbacksTest, DuringASearchThePinnedSectionChoiceIsNotRecorded)
{
    state->searchState().setText(QStringLiteral("word"));
    selection().selectByHover(0, 0, upper);
    // Watches the signal and not just the final value, so a pause switched on and off again within
    // the call would also show.
    QSignalSpy suppressed(&selection(), &PanelSelectionState::suppressHoverSelectionChanged);
    callbacks->setPinnedExpanded(ColumnTitles::text, true);
    callbacks->setPinnedExpanded(ColumnTitles::links, false);
    EXPECT_TRUE(state->pinnedExpandedCategories().isEmpty());
    EXPECT_EQ(selection().hoveredItemID(), upper);
    EXPECT_TRUE(suppressed.isEmpty());
    EXPECT_EQ(relayouts, 0);
}

TEST_F(PanelColumnCallbacksTest, AColumnClearsTheSelectionOnlyWhereItIsShownAlone)
{
    struct Case {
        bool compact;
        bool tabs;
        bool cleared;
    };
    for (const Case& c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}}) {
        SCOPED_TRACE(testing::Message() << "compact " << c.compact << ", tabs " << c.tabs);
        state->setModeFlags(c.compact, c.tabs);
        // Sets both an item index and keyboard navigation, because a clear has to drop the two
        // together and a refused clear has to leave both.
        selection().selectByKeyboard(0, 1);
        callbacks->clearSingleColumnSelection();
        EXPECT_EQ(!selection().selectedItemIndex().has_value(), c.cleared);
        EXPECT_EQ(!selection().isKeyboardNavigating(), c.cleared);
    }
}

} // namespace
