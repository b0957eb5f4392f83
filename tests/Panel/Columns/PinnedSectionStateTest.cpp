/*
 * Checks how the pinned section's state turns toggles, scroll expansions, measurements and
 * deletions into the height shown at a given moment. Time comes from two sources moved by hand:
 * the fake clock runs the scroll latch and dates deletions, while a separate count of seconds
 * drives the animations. The fixture plays the owner, which receives each expansion request and
 * passes the changed inputs back.
 */
#include "Model/ClipboardItem.h"
#include "Panel/State/Layout/PinnedHeightCache.h"
#include "Panel/Columns/PinnedSectionState.h"
#include "Panel/State/Layout/ColumnPinnedHeights.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class PinnedSectionStateTest : public ::testing::Test {
protected:
    PinnedSectionStateTest()
    {
        inputs.title = QStringLiteral("Text");
        inputs.columnWidth = 240;
        inputs.pinned = {ClipboardItem::create(ClipboardItemType::text)};
        // The new value goes back into the state while the request is still running, so toggle()
        // returns with the inputs already up to date.
        inputs.setPinnedExpanded = [this](bool expanded) {
            reported.push_back(expanded);
            inputs.pinnedExpanded = expanded;
            state.setInputs(inputs);
        };
        state.setInputs(inputs);
        state.setTimeSource([this] { return FrameClock::Seconds(seconds); });
    }

    // Members are constructed in the order of their declaration, so the clock, the registry and
    // the cache must stay above the state that is built from them.
    FakeClock clock;
    ColumnPinnedHeightRegistry columns;
    PinnedHeightCache seeds;
    PinnedSectionState::Inputs inputs;
    PinnedSectionState state{clock, {columns, seeds}};
    // Animation time in seconds. Advancing the fake clock does not move it, so a test that needs
    // both must move both.
    double seconds = 100;
    std::vector<bool> reported;
};

} // namespace

TEST_F(PinnedSectionStateTest, ANeverMeasuredSectionOpensAtOnceAtItsMeasuredHeight)
{
    state.toggle();
    EXPECT_EQ(reported, std::vector<bool>{true});
    EXPECT_FALSE(state.isAnimating()) << "nothing to animate towards";
    state.measured({240, 90});
    EXPECT_EQ(state.displayedHeight(), 90);
}

TEST_F(PinnedSectionStateTest, ExpandingAndCollapsingRunTheEaseOutOverThreeTenths)
{
    state.measured({240, 200});
    EXPECT_EQ(state.displayedHeight(), 0) << "collapsed";
    state.toggle();
    ASSERT_TRUE(state.isAnimating());
    // Half of the 0.3 s has passed, where the ease-out stands at 0.685: 137 of 200. Another 0.2 s
    // goes beyond the end, and the height stays at exactly 200.
    seconds += 0.15;
    EXPECT_NEAR(state.displayedHeight(), 200 * 0.685, 0.5);
    seconds += 0.2;
    EXPECT_EQ(state.displayedHeight(), 200);
    EXPECT_FALSE(state.isAnimating());

    // Collapsing halfway through an expansion starts from the full height.
    state.toggle();
    // The second expansion has run for just 0.01 s when the last toggle comes, yet the collapse
    // starts at 200 and not at the small height reached so far.
    seconds += 0.01;
    state.toggle();
    seconds += 0.01;
    state.toggle();
    EXPECT_NEAR(state.displayedHeight(), 200, 0.5) << "the new animation starts at the full height";
    EXPECT_EQ(reported, (std::vector<bool>{true, false, true, false}));
}

TEST_F(PinnedSectionStateTest, OnBatteryNothingAnimates)
{
    state.setOnBattery([] { return true; });
    state.measured({240, 120});
    state.toggle();
    EXPECT_FALSE(state.isAnimating());
    EXPECT_EQ(state.displayedHeight(), 120);
}

TEST_F(PinnedSectionStateTest, SearchingIgnoresTheHeaderTap)
{
    inputs.isSearching = true;
    state.setInputs(inputs);
    state.toggle();
    EXPECT_TRUE(reported.empty());
}

TEST_F(PinnedSectionStateTest, AScrollExpansionLatchesForItsDuration)
{
    state.measured({240, 80});
    int ended = 0;
    state.setOnScrollExpansionEnded([&] { ++ended; });
    state.expandFromScroll();
    EXPECT_TRUE(state.isExpandingFromScroll());
    // With the inputs saying collapsed, the latch is the one thing left to stop the next call from
    // reporting again.
    inputs.pinnedExpanded = false; // even if the snapshot lagged behind
    state.setInputs(inputs);
    state.expandFromScroll();
    EXPECT_EQ(reported, std::vector<bool>{true}) << "a second expansion inside the latch is ignored";
    // The latch is ended by the fake clock; the animation's seconds have not moved.
    clock.advance(350ms);
    EXPECT_FALSE(state.isExpandingFromScroll());
    EXPECT_EQ(ended, 1);
}

TEST_F(PinnedSectionStateTest, ANarrowerMeasurementOfTheSamePinsSeedsANewColumnView)
{
    // The height was measured at 220. A column 240 wide may borrow it, as the second state does
    // through the shared cache, but one 200 wide may not and gets 0.
    state.measured({220, 150});
    PinnedSectionState other(clock, {columns, seeds});
    other.setInputs(inputs);
    EXPECT_EQ(other.seedHeight(), 150);
    EXPECT_EQ(other.cachedPinnedHeight(), 150) << "another owner sees the cache, not the record";
    inputs.columnWidth = 200;
    other.setInputs(inputs);
    EXPECT_EQ(other.seedHeight(), 0);
}

TEST_F(PinnedSectionStateTest, ADeletionGlidesToTheNewHeightOnce)
{
    inputs.pinnedExpanded = true;
    state.setInputs(inputs);
    state.measured({240, 200});
    // The deletion is dated by the fake clock, and a new height arriving 100 ms later is still
    // taken as its result.
    inputs.lastPinnedDeletionAt = clock.now();
    state.setInputs(inputs);
    clock.advance(100ms);
    state.measured({240, 150});
    EXPECT_TRUE(state.isAnimating());
    EXPECT_EQ(state.displayedHeight(), 200) << "the glide starts at the old height";
    // The glide takes 0.25 s, so 0.1 s is 40 %. A third of the 50 points is gone by then, leaving
    // about 183.4; the next 0.2 s passes the end.
    seconds += 0.1; // 40 % of the time: the standard ease-in-out has gone a third of the way
    EXPECT_NEAR(state.displayedHeight(), 200 - 50 * 0.3319, 0.2);
    seconds += 0.2;
    EXPECT_EQ(state.displayedHeight(), 150);
    state.measured({240, 120}); // the same deletion again: no second glide
    EXPECT_FALSE(state.isAnimating());
    EXPECT_EQ(state.displayedHeight(), 120);
}
