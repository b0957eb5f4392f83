/*
 * Checks how the selection state turns hovering and keyboard movement into highlight flags for
 * rows. A hover flag is looked up by column and item id, a keyboard flag by column and position,
 * and a repeated hover lookup gives the same object. selectByHover and selectByKeyboard record the
 * position and switch the flags, each removing the other kind's highlight. The tests read the
 * flags back and count change signals, since a write that changes nothing must stay silent.
 */
#include "Panel/State/Selection/PanelSelectionState.h"

#include "support/SignalCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class PanelSelectionStateTest : public ::testing::Test {
protected:
    // The ids are created once per test, so id(1) names the same item throughout; at() throws for
    // an index beyond 3.
    QUuid id(int n) const { return ids.at(std::size_t(n)); }

    PanelSelectionState state;
    std::vector<QUuid> ids{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
};

TEST_F(PanelSelectionStateTest, AHoverMoveNotifiesOnlyTheTwoRowsWhoseFlagsChange)
{
    // Two columns of four rows, each row watching its hover and keyboard flags.
    std::vector<std::unique_ptr<SignalCounter>> counters;
    std::vector<RowSelectionFlag*> flags;
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 4; ++row) {
            for (RowSelectionFlag* flag : {state.hoverFlag(column, id(row)), state.navFlag(column, row)}) {
                flags.push_back(flag);
                counters.push_back(std::make_unique<SignalCounter>(flag, &RowSelectionFlag::isHoveredChanged));
                counters.push_back(std::make_unique<SignalCounter>(flag, &RowSelectionFlag::isKeyboardSelectedChanged));
            }
        }
    }
    // Sets up a hovered row first and then clears the counters, so that just the move from row 1
    // to row 2 is counted.
    state.selectByHover(0, 1, id(1));
    for (auto& counter : counters)
        counter->reset();

    state.selectByHover(0, 2, id(2));

    int notified = 0;
    for (auto& counter : counters)
        notified += counter->count();
    // Of the 32 counters (2 columns, 4 rows, 2 flags, 2 signals), one reports row 1 losing its
    // highlight and one reports row 2 gaining it.
    EXPECT_EQ(notified, 2);
    EXPECT_FALSE(state.hoverFlag(0, id(1))->isHovered());
    EXPECT_TRUE(state.hoverFlag(0, id(2))->isHovered());
    int hovered = 0;
    for (RowSelectionFlag* flag : flags)
        hovered += flag->isHovered() ? 1 : 0;
    EXPECT_EQ(hovered, 1);
}

TEST_F(PanelSelectionStateTest, HoveringTheCurrentSelectionNotifiesNothingButDropsTheKeyboardHighlight)
{
    state.selectByHover(1, 3, id(0));
    // Set by hand after the hover, so that the repeated hover below has a keyboard highlight to
    // drop.
    state.setActiveNavFlag(1, 3);
    ASSERT_TRUE(state.navFlag(1, 3)->isKeyboardSelected());

    SignalCounter column(&state, &PanelSelectionState::selectedColumnIndexChanged);
    SignalCounter index(&state, &PanelSelectionState::selectedItemIndexChanged);
    SignalCounter hovered(&state, &PanelSelectionState::hoveredItemIDChanged);
    SignalCounter hoverFlag(state.hoverFlag(1, id(0)), &RowSelectionFlag::isHoveredChanged);
    state.selectByHover(1, 3, id(0));

    EXPECT_EQ(column.count() + index.count() + hovered.count() + hoverFlag.count(), 0);
    EXPECT_FALSE(state.navFlag(1, 3)->isKeyboardSelected());
}

TEST_F(PanelSelectionStateTest, HoverWithoutAnIdRecordsThePositionAndRemovesTheHoverHighlight)
{
    state.selectByHover(0, 1, id(1));
    // Position 5 comes without an id and is recorded all the same; the missing id also replaces
    // the one hovered before.
    state.selectByHover(2, 5, std::nullopt);

    EXPECT_EQ(state.selectedColumnIndex(), 2);
    EXPECT_EQ(state.selectedItemIndex(), 5);
    EXPECT_EQ(state.hoveredItemID(), std::nullopt);
    EXPECT_FALSE(state.hoverFlag(0, id(1))->isHovered());
}

TEST_F(PanelSelectionStateTest, TheSameItemInTwoColumnsHasTwoFlags)
{
    RowSelectionFlag* inHistory = state.hoverFlag(0, id(0));
    RowSelectionFlag* inText = state.hoverFlag(1, id(0));
    ASSERT_NE(inHistory, inText);
    EXPECT_EQ(state.hoverFlag(1, id(0)), inText);

    state.selectByHover(1, 0, id(0));

    EXPECT_TRUE(inText->isHovered());
    EXPECT_FALSE(inHistory->isHovered());
}

TEST_F(PanelSelectionStateTest, TheKeyboardHighlightBelongsToAPositionNotAnItem)
{
    state.selectByKeyboard(0, 2);
    // The column's items change; whatever row is now at position 2 asks for that flag.
    RowSelectionFlag* atTwo = state.navFlag(0, 2);
    EXPECT_TRUE(atTwo->isKeyboardSelected());
    EXPECT_TRUE(state.isKeyboardNavigating());
    EXPECT_EQ(state.hoveredItemID(), std::nullopt);
}

TEST_F(PanelSelectionStateTest, KeyboardSelectionRemovesTheHoverHighlightAndKeepsTheHoveredId)
{
    state.selectByHover(0, 1, id(1));
    state.selectByKeyboard(0, 2);

    EXPECT_FALSE(state.hoverFlag(0, id(1))->isHovered());
    EXPECT_TRUE(state.navFlag(0, 2)->isKeyboardSelected());
    // The id outlives its highlight, so a value in hoveredItemID() does not mean that a row is
    // shown as hovered.
    EXPECT_EQ(state.hoveredItemID(), id(1));
}

TEST_F(PanelSelectionStateTest, ClearSelectionKeepsTheColumnAndLeavesNothingToHighlight)
{
    state.selectByKeyboard(3, 4);
    state.clearSelection();

    EXPECT_EQ(state.selectedColumnIndex(), 3);
    EXPECT_EQ(state.selectedItemIndex(), std::nullopt);
    EXPECT_FALSE(state.navFlag(3, 4)->isKeyboardSelected());
    EXPECT_TRUE(state.isKeyboardNavigating());

    // Entering keyboard mode highlights the selected position, so the mode is left and entered
    // again here. With no index selected no row may light up, and the missing index must not be
    // taken for row 0.
    state.setKeyboardNavigating(false);
    state.setKeyboardNavigating(true);
    EXPECT_FALSE(state.navFlag(3, 4)->isKeyboardSelected());
    EXPECT_FALSE(state.navFlag(3, 0)->isKeyboardSelected());
}

TEST_F(PanelSelectionStateTest, KeyboardModeMovesTheHighlightsBetweenTheTwoKinds)
{
    state.selectByHover(1, 2, id(2));

    state.setKeyboardNavigating(true);
    EXPECT_TRUE(state.navFlag(1, 2)->isKeyboardSelected());
    EXPECT_FALSE(state.hoverFlag(1, id(2))->isHovered());

    // Leaving keyboard mode removes only the keyboard highlight.
    state.selectByHover(1, 3, id(3));
    // Must follow selectByHover, which would remove this keyboard highlight.
    state.setActiveNavFlag(1, 0);
    state.setKeyboardNavigating(false);
    EXPECT_FALSE(state.isKeyboardNavigating());
    EXPECT_FALSE(state.navFlag(1, 0)->isKeyboardSelected());
    EXPECT_TRUE(state.hoverFlag(1, id(3))->isHovered());
}

TEST_F(PanelSelectionStateTest, AFlagAskedForAfterTheSelectionIsAlreadyHighlighted)
{
    state.selectByHover(2, 0, id(3));
    // The first request for this flag comes after the hover, so the flag has to start out
    // highlighted.
    RowSelectionFlag* late = state.hoverFlag(2, id(3));
    EXPECT_TRUE(late->isHovered());
    EXPECT_EQ(state.hoverFlag(2, id(3)), late);
}

TEST_F(PanelSelectionStateTest, WritingTheStoredValueNotifiesNobody)
{
    SignalCounter edge(&state, &PanelSelectionState::navRevealEdgeChanged);
    SignalCounter suppress(&state, &PanelSelectionState::suppressHoverSelectionChanged);
    SignalCounter wipe(&state, &PanelSelectionState::lastScrollWipeTimeChanged);
    // These three values are what a fresh state already holds, so none of the writes may emit.
    state.setNavRevealEdge(PanelSelectionState::RevealEdge::bottom);
    state.setSuppressHoverSelection(false);
    state.setLastScrollWipeTime(std::nullopt);
    EXPECT_EQ(edge.count() + suppress.count() + wipe.count(), 0);

    state.setNavRevealEdge(PanelSelectionState::RevealEdge::top);
    state.setLastScrollWipeTime(std::chrono::milliseconds(5));
    EXPECT_EQ(edge.count(), 1);
    EXPECT_EQ(wipe.count(), 1);
}

} // namespace
