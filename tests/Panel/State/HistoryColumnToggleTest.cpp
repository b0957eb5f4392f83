/*
 * Drives the collapse and the restore of the History column with a fake window and a fake clock. A
 * request is refused in some modes, while something else is going on or too soon after the last
 * one; an accepted one starts the window's animation, whose progress feeds the fades. A collapse
 * reaches the controller when the window lands, a restore before the window widens. After a
 * landing the toggling flag stays up until the event loop has turned once. With no window, or
 * locked in tabs, the toggle is complete when the request returns.
 */
#include "Panel/State/Layout/HistoryColumnToggle.h"
#include "Panel/State/PanelViewActions.h"
#include "Panel/State/Layout/HistoryToggleFades.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "support/FakeViewWindow.h"
#include "PanelViewFixture.h"
#include "support/FakeClock.h"

#include <QCoreApplication>

using namespace std::chrono_literals;

namespace {

class HistoryToggle : public PanelViewFixture {
protected:
    HistoryToggle() { clock.advance(10s); }
    void SetUp() override
    {
        // A text and a link give two columns beside History, hence the counts of 2 for a collapsed
        // window and 3 for a full one.
        add({"t", "text", 1});
        add({"l", "link", 2});
        save();
        state.rebuildCategories();
        state.setWindow(&window);
    }
    // The view's side: the fixture's label edit, and a count of the preview's hides.
    struct Actions final : PanelViewActions {
        // Keeps a reference to the fixture, so labelEditing is read at the moment of the question
        // and a test can change it after the toggle is made.
        explicit Actions(HistoryToggle& test)
            : test(test)
        {
        }
        bool isLabelEditing() const override { return test.labelEditing; }
        void hidePreview() override { ++test.previewHides; }
        HistoryToggle& test;
    };
    // For tests that depend on label editing or count the preview's hides; the others pass none
    // instead.
    HistoryColumnToggle makeToggle() { return HistoryColumnToggle(state, clock, fades, actions, timing); }
    // The end of an animated toggle waits in the event loop, so a test has to let it run before it
    // checks the final state.
    void endToggle() { QCoreApplication::processEvents(); }

    HistoryToggleFades fades;
    FakeViewWindow window;
    // Lives outside the toggle, which writes the duration and the time of the last request into
    // it, so tests can read both.
    HistoryColumnToggle::Timing timing;
    bool labelEditing = false;
    int previewHides = 0;
    Actions actions{*this};
    PanelViewActions none;
};

TEST_F(HistoryToggle, ACollapseAnimatesLandsAndEnds)
{
    HistoryColumnToggle toggle(state, clock, fades, none, timing);
    // Selects an item in the first column, the one about to go. After the landing the selection is
    // on column 1 with no item.
    state.selectionState().selectByHover(0, 1, std::nullopt);
    toggle.requestHistoryToggle();
    ASSERT_EQ(window.animations, 1);
    EXPECT_TRUE(controller.isHistoryToggling());
    EXPECT_FALSE(window.expanding);
    EXPECT_EQ(window.count, 2);
    EXPECT_DOUBLE_EQ(window.duration.count(), 0.12);
    EXPECT_TRUE(state.selectionState().suppressHoverSelection());

    // The first value becomes the progress as it is in a collapse. The search bar is half faded
    // here and gone at the next step, well before the landing.
    window.progress(0.1, 0.2);
    EXPECT_DOUBLE_EQ(fades.toggleProgress(), 0.1);
    EXPECT_DOUBLE_EQ(fades.searchBarOpacity(), 0.5);
    window.progress(0.6, 0.5);
    EXPECT_DOUBLE_EQ(fades.searchBarOpacity(), 0);
    EXPECT_FALSE(controller.isHistoryCollapsed()) << "collapsed only at the landing";

    // The landing width is shared by the two remaining columns: 320 / 2 = 160, so the column width
    // does not change.
    window.finish(320);
    EXPECT_TRUE(controller.isHistoryCollapsed());
    EXPECT_EQ(state.selectionState().selectedColumnIndex(), 1);
    EXPECT_EQ(state.selectionState().selectedItemIndex(), std::nullopt);
    EXPECT_DOUBLE_EQ(fades.toggleProgress(), 1);
    EXPECT_DOUBLE_EQ(controller.currentColumnWidth(), 160);
    EXPECT_FALSE(state.selectionState().suppressHoverSelection());
    EXPECT_TRUE(controller.isHistoryToggling()) << "the end waits one turn";
    endToggle();
    EXPECT_FALSE(controller.isHistoryToggling());
    EXPECT_DOUBLE_EQ(fades.searchBarOpacity(), 1);
}

TEST_F(HistoryToggle, ARestoreCountsHistoryBeforeTheWindowWidens)
{
    HistoryColumnToggle toggle(state, clock, fades, none, timing);
    toggle.requestHistoryToggle();
    window.finish(320);
    endToggle();
    // The restore would be refused if it followed the collapse too closely; a second is more than
    // enough after 0.12 s of animation.
    clock.advance(1s);
    state.selectionState().selectByHover(2, 0, std::nullopt);

    toggle.requestHistoryToggle();
    ASSERT_EQ(window.animations, 2);
    EXPECT_FALSE(controller.isHistoryCollapsed());
    EXPECT_TRUE(window.expanding);
    EXPECT_EQ(window.count, 3);
    // A restore runs the progress backwards from 1 to 0, so a quarter of the way gives 1 - 0.25 =
    // 0.75.
    window.progress(0.25, 0.5);
    EXPECT_DOUBLE_EQ(fades.toggleProgress(), 0.75);
    window.finish(480);
    endToggle();
    EXPECT_DOUBLE_EQ(fades.toggleProgress(), 0);
    EXPECT_FALSE(controller.isHistoryToggling());
    EXPECT_EQ(state.selectionState().selectedColumnIndex(), 2) << "a restore leaves the selection alone";
}

TEST_F(HistoryToggle, RequestsAreSpacedByTheLastDurationPlusAThirdOfASecond)
{
    controller.setCurrentColumnWidth(450); // 0.3 s
    HistoryColumnToggle toggle(state, clock, fades, none, timing);
    toggle.requestHistoryToggle();
    EXPECT_DOUBLE_EQ(timing.duration.count(), 0.3);
    window.finish(320);
    endToggle();

    // After a toggle of 0.3 s, a request 550 ms later is refused and one at 610 ms goes through.
    // The refused request does not start the wait anew.
    clock.advance(550ms);
    toggle.requestHistoryToggle();
    EXPECT_EQ(window.animations, 1);
    clock.advance(60ms);
    toggle.requestHistoryToggle();
    EXPECT_EQ(window.animations, 2);
}

TEST_F(HistoryToggle, RequestsAreRefusedOutsideTheColumnLayoutAndWhileBusy)
{
    HistoryColumnToggle toggle = makeToggle();
    // Each entry brings about one reason to refuse: two other modes, a live resize, a label edit,
    // a toggle under way and a window that is already animating.
    const std::function<void()> busy[] = {
        [this] { state.setModeFlags(false, true); },
        [this] { state.setModeFlags(true, false); },
        [this] { controller.setInLiveResize(true); },
        [this] { labelEditing = true; },
        [this] { controller.setIsHistoryToggling(true); },
        [this] { window.animating = true; },
    };
    for (const auto& makeBusy : busy) {
        makeBusy();
        toggle.requestHistoryToggle();
        EXPECT_EQ(window.animations, 0);
        EXPECT_FALSE(timing.lastToggleAt) << "a refused request leaves no trace";
        // Everything is set back after each round, so the next one has a single cause and the
        // request after the loop meets none.
        state.setModeFlags(false, false);
        controller.setInLiveResize(false);
        labelEditing = false;
        controller.setIsHistoryToggling(false);
        window.animating = false;
    }
    toggle.requestHistoryToggle();
    EXPECT_EQ(window.animations, 1) << "the first request after start is accepted";
}

TEST_F(HistoryToggle, HistoryAloneEndsAtOnceButCountsForTheSpacing)
{
    // With History as the only column a collapse would leave nothing to show. The preview is still
    // hidden and the time recorded, but the column stays and no animation starts.
    state.setCachedCategories({{}, {}, {{QStringLiteral("History"), {}}}, {}});
    HistoryColumnToggle toggle = makeToggle();
    toggle.requestHistoryToggle();
    EXPECT_EQ(previewHides, 1);
    EXPECT_EQ(window.animations, 0);
    EXPECT_FALSE(controller.isHistoryToggling());
    EXPECT_FALSE(controller.isHistoryCollapsed());
    EXPECT_TRUE(timing.lastToggleAt);
}

TEST_F(HistoryToggle, WithoutAWindowTheToggleStillEnds)
{
    // With no window there is nobody to report progress or a landing, so the request itself has to
    // set the final state, search bar included. No turn of the event loop is needed here.
    state.setWindow(nullptr);
    HistoryColumnToggle toggle(state, clock, fades, none, timing);
    toggle.requestHistoryToggle();
    EXPECT_TRUE(controller.isHistoryCollapsed());
    EXPECT_FALSE(controller.isHistoryToggling());
    EXPECT_DOUBLE_EQ(fades.toggleProgress(), 1);
    EXPECT_DOUBLE_EQ(fades.searchBarOpacity(), 1);
    clock.advance(1s);
    toggle.requestHistoryToggle();
    EXPECT_FALSE(controller.isHistoryCollapsed());
    EXPECT_FALSE(controller.isHistoryToggling());
    EXPECT_DOUBLE_EQ(fades.toggleProgress(), 0);
}

TEST_F(HistoryToggle, LockedInTabsTheSwitchIsImmediate)
{
    // The window is present but is not asked to animate; the collapse takes effect within the
    // request.
    controller.setIsLockedInTabMode(true);
    HistoryColumnToggle toggle(state, clock, fades, none, timing);
    toggle.requestHistoryToggle();
    EXPECT_EQ(window.animations, 0);
    EXPECT_TRUE(controller.isHistoryCollapsed());
    EXPECT_FALSE(controller.isHistoryToggling());
}

TEST(HistoryToggleDuration, FollowsTheColumnWidthWithinBounds)
{
    // Within the bounds the duration is the width divided by 1500: 300 gives 0.2 and 450 gives
    // 0.3. A width of 160 would give about 0.107 and is raised to 0.12; 900 would give 0.6 and is
    // held at 0.3.
    const std::pair<double, double> cases[] = {{100, 0.12}, {160, 0.12}, {300, 0.2}, {450, 0.3}, {900, 0.3}};
    for (const auto& [width, seconds] : cases)
        EXPECT_DOUBLE_EQ(HistoryColumnToggle::durationForColumnWidth(width).count(), seconds) << width;
}

} // namespace
