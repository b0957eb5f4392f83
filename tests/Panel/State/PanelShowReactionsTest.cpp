/*
 * Follows the panel through hiding, showing and tab changes on a fake clock. Hiding ends a tab
 * reveal and starts a release timer, plus a search timer when there is search text. Showing stops
 * both timers and decides from the hidden time what stays. That time comes from LastPanelHiddenAt,
 * which outlives a test, so the fixture resets it at both ends. Changes to the mode flags or the
 * selected tab are made on the state and take effect without a call to the reactions.
 */
#include "Panel/State/Layout/ColumnLayout.h"
#include "Capture/ClipboardMonitor.h"
#include "Recognition/Highlight/HighlightCacheService.h"
#include "Panel/State/Selection/KeyboardNavigation.h"
#include "Panel/State/LastPanelHiddenAt.h"
#include "Panel/State/Actions/PanelItemDeletion.h"
#include "Panel/State/PanelShowReactions.h"
#include "Panel/State/PanelViewActions.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "Panel/State/Selection/TabSelectionState.h"
#include "PanelViewFixture.h"
#include "support/FakeClock.h"

using namespace std::chrono_literals;

namespace {

class ShowReactions : public PanelViewFixture {
protected:
    // The view's side, noting each action in the fixture's calls.
    struct Actions final : PanelViewActions {
        explicit Actions(QStringList& calls)
            : calls(calls)
        {
        }
        void closeOpenSwipeRow() override { calls << QStringLiteral("close swipe row"); }
        void focusSearch() override { calls << QStringLiteral("focus search"); }
        void releaseShownOnly() override { calls << QStringLiteral("release"); }
        // A reference to the fixture's list, so view actions and the monitors callback land in one
        // sequence whose order can be compared.
        QStringList& calls;
    };

    ShowReactions()
        : navigation(state, actions, [](int) { return std::nullopt; })
        , deletion(state, clock, HighlightCacheService::shared(), [] { return ClipboardMonitor::shared(); })
        , reactions(state, clock, deadlines, navigation, deletion, actions, [this] { calls << QStringLiteral("monitors"); })
    {
        // A hide time left by an earlier test would count as a hidden interval at the first show.
        LastPanelHiddenAt::reset();
        add({"quarterly report", "text", 1});
        add({"meeting notes", "text", 2});
        add({"https://example.org", "link", 3});
        save();
        state.rebuildCategories();
    }
    ~ShowReactions() override { LastPanelHiddenAt::reset(); }
    // Hidden for the given time, then shown again.
    void hideFor(std::chrono::seconds hidden)
    {
        // The helper records the hide time itself. Advancing the clock also runs the timers that
        // fall due, so from 600 s on the search is already emptied before handlePanelWillShow
        // looks at the interval.
        reactions.handlePanelDidHide();
        LastPanelHiddenAt::set(clock.now());
        clock.advance(hidden);
        reactions.handlePanelWillShow();
    }

    // Members are initialised in the order declared: calls before the actions that refer to it,
    // and navigation and deletion before the reactions that are given both.
    QStringList calls;
    Actions actions{calls};
    KeyboardNavigation navigation;
    PanelItemDeletion deletion;
    PanelShowReactions reactions;
};

struct HiddenCase {
    int seconds;
    bool searchKept;
    bool pinsKeptExpanded;
};

class HiddenTime : public ShowReactions, public ::testing::WithParamInterface<HiddenCase> { };

TEST_P(HiddenTime, DecidesWhatTheNextShowKeeps)
{
    const HiddenCase& c = GetParam();
    state.searchState().setText(QStringLiteral("report"));
    state.setPinnedExpandedCategories({QStringLiteral("Text")});
    hideFor(std::chrono::seconds(c.seconds));

    EXPECT_EQ(state.searchState().text().isEmpty(), !c.searchKept) << c.seconds << " s";
    EXPECT_EQ(state.pinnedExpandedCategories().isEmpty(), !c.pinsKeptExpanded) << c.seconds << " s";
    // A search that stays gets its first result selected; an emptied one none.
    EXPECT_EQ(state.selectionState().selectedItemIndex().has_value(), c.searchKept);
    EXPECT_FALSE(LastPanelHiddenAt::value()) << "each hidden interval is measured once";
}

// The pairs 299/300 and 599/600 sit on either side of the limits, which are inclusive: at exactly
// 300 s the pinned sections collapse, at exactly 600 s the search goes too.
INSTANTIATE_TEST_SUITE_P(Seconds, HiddenTime,
    ::testing::Values(HiddenCase{5, true, true}, HiddenCase{299, true, true}, HiddenCase{300, true, false},
        HiddenCase{599, true, false}, HiddenCase{600, false, false}, HiddenCase{3600, false, false}));

TEST_F(ShowReactions, AShowWithoutAHideBeforeItKeepsSearchAndPins)
{
    state.searchState().setText(QStringLiteral("report"));
    state.setPinnedExpandedCategories({QStringLiteral("Text")});
    // An hour passes, but with no hide time recorded there is no interval to measure, so nothing
    // expires.
    clock.advance(3600s);
    reactions.handlePanelWillShow();
    EXPECT_EQ(state.searchState().text(), QStringLiteral("report"));
    EXPECT_FALSE(state.pinnedExpandedCategories().isEmpty());
}

TEST_F(ShowReactions, ShowResetsTheSelectionConfirmationAndScrolling)
{
    PanelSelectionState& selection = state.selectionState();
    selection.selectByKeyboard(2, 0);
    state.setShowClearConfirmation(true);
    state.setShowClearColumnConfirmation(true);
    controller.setIsSearchRebuilding(true);
    // This id was never handed to the deletion, so the deletion is not waiting for it and the show
    // drops it.
    const QUuid finished = QUuid::createUuid();
    state.setPendingDeletionIds({finished});
    const int scrollToken = selection.scrollToTopToken();

    reactions.handlePanelWillShow();
    EXPECT_EQ(selection.selectedColumnIndex(), 0);
    EXPECT_FALSE(selection.selectedItemIndex());
    EXPECT_FALSE(state.showClearConfirmation());
    EXPECT_TRUE(state.showClearColumnConfirmation()) << "the column's confirmation stays";
    EXPECT_FALSE(controller.isSearchRebuilding());
    EXPECT_EQ(selection.scrollToTopToken(), scrollToken + 1);
    EXPECT_TRUE(state.pendingDeletionIds().isEmpty()) << "a deletion no longer waiting is forgotten";
    // Comparing the whole list also shows that this step neither focuses the search nor prepares
    // the monitors; handleAppear does that.
    EXPECT_EQ(calls, QStringList{QStringLiteral("close swipe row")});
}

TEST_F(ShowReactions, ASlashCommandBeingTypedIsNeverAnsweredWithAFirstResult)
{
    state.searchState().setText(QStringLiteral("/cle"));
    // Ten seconds is short enough to keep the search, and kept text would otherwise get its first
    // result selected; the beginning of a command does not.
    hideFor(10s);
    EXPECT_EQ(state.searchState().text(), QStringLiteral("/cle"));
    EXPECT_FALSE(state.selectionState().selectedItemIndex());
}

TEST_F(ShowReactions, ASearchLeftStandingWhileHiddenGoesAfterTenMinutes)
{
    state.searchState().setText(QStringLiteral("report"));
    reactions.handlePanelDidHide();
    ASSERT_TRUE(reactions.hasStaleSearchTimer());
    // Emptied by hand, so that columns present after the timer prove a rebuild.
    state.setCachedCategories({});
    // No hide time is recorded here, so the emptying is the timer's doing, at 599 + 1 = 600 s.
    clock.advance(599s);
    EXPECT_EQ(state.searchState().text(), QStringLiteral("report"));
    clock.advance(1s);
    EXPECT_TRUE(state.searchState().text().isEmpty());
    EXPECT_FALSE(state.cachedCategories().visible.empty()) << "the columns are recomputed";
    EXPECT_FALSE(reactions.hasStaleSearchTimer());
}

TEST_F(ShowReactions, AShowOrAnEmptySearchAtTheNextHideEndsTheTimer)
{
    state.searchState().setText(QStringLiteral("report"));
    reactions.handlePanelDidHide();
    clock.advance(300s);
    reactions.handlePanelWillShow();
    EXPECT_FALSE(reactions.hasStaleSearchTimer());
    // Now 900 s after the hide, well past the 600 s at which the stopped timer would have fired.
    clock.advance(600s);
    EXPECT_EQ(state.searchState().text(), QStringLiteral("report")) << "the timer never fires after a show";

    reactions.handlePanelDidHide();
    state.searchState().setText({});
    reactions.handlePanelDidHide();
    EXPECT_FALSE(reactions.hasStaleSearchTimer()) << "an empty search schedules none and ends the one before";
    // Fresh text makes a surviving timer visible: it would empty this within the 700 s.
    state.searchState().setText(QStringLiteral("notes"));
    clock.advance(700s);
    EXPECT_EQ(state.searchState().text(), QStringLiteral("notes"));
}

TEST_F(ShowReactions, APanelHiddenFiveMinutesLetsGoOfWhatOnlyAShownPanelNeedsOnce)
{
    reactions.handlePanelDidHide();
    ASSERT_TRUE(reactions.hasReleaseTimer());
    clock.advance(299s);
    EXPECT_FALSE(calls.contains(QStringLiteral("release")));
    clock.advance(1s);
    EXPECT_EQ(calls.count(QStringLiteral("release")), 1);
    EXPECT_FALSE(reactions.hasReleaseTimer());
    clock.advance(3600s);
    EXPECT_EQ(calls.count(QStringLiteral("release")), 1) << "once per hidden interval";
}

TEST_F(ShowReactions, AShowBeforeFiveMinutesKeepsWhatThePanelShowed)
{
    reactions.handlePanelDidHide();
    clock.advance(200s);
    reactions.handlePanelDidHide(); // a second hide restarts the count
    // The show comes 400 s after the first hide but 200 s after the second, so without the restart
    // the release would have run at 300 s.
    clock.advance(200s);
    reactions.handlePanelWillShow();
    EXPECT_FALSE(reactions.hasReleaseTimer());
    clock.advance(3600s);
    EXPECT_FALSE(calls.contains(QStringLiteral("release")));
}

TEST_F(ShowReactions, EndingATabRevealSupersedesTheSwitchesDeferredSteps)
{
    // A hold until 0 ms is already over, so a hold seen after endTabReveal() would come from that
    // call.
    deadlines.setResizeHoldUntil(0ms);
    state.hoverMarkerStore().setOverrideColumn(1);
    reactions.endTabReveal();
    EXPECT_FALSE(state.hoverMarkerStore().overrideColumn());
    EXPECT_FALSE(deadlines.isResizeHeld()) << "no reveal, no hold";

    TabSelectionState& tabs = state.tabSelection();
    // select() returns the sequence number of this switch. Ending the reveal raises it by one, so
    // a step that kept the old number can tell that it is outdated.
    const int sequence = tabs.select(QStringLiteral("Links"));
    reactions.endTabReveal();
    EXPECT_EQ(tabs.sequence(), sequence + 1);
    EXPECT_FALSE(tabs.revealingCategory());
    EXPECT_TRUE(deadlines.isResizeHeld());
    clock.advance(50ms);
    EXPECT_FALSE(deadlines.isResizeHeld());
}

TEST_F(ShowReactions, HidingWithoutASearchEndsTheTabRevealAndSetsNoTimer)
{
    state.tabSelection().select(QStringLiteral("Links"));
    reactions.handlePanelDidHide();
    EXPECT_FALSE(state.tabSelection().revealingCategory());
    EXPECT_FALSE(reactions.hasStaleSearchTimer());
}

TEST_F(ShowReactions, AppearingFocusesTheSearchRenewsAvailabilityAndPreparesTheMonitors)
{
    const QUuid token = state.availabilityRefreshToken();
    state.selectionState().selectByKeyboard(1, 0);
    reactions.handleAppear();
    EXPECT_NE(state.availabilityRefreshToken(), token);
    EXPECT_FALSE(state.selectionState().selectedItemIndex());
    EXPECT_EQ(calls, (QStringList{QStringLiteral("focus search"), QStringLiteral("monitors")}));
}

TEST_F(ShowReactions, EnteringTabsReselectsOnlyWhenSomethingWasSelectedOrSearched)
{
    PanelSelectionState& selection = state.selectionState();
    state.tabSelection().setSelectedCategory(QStringLiteral("Links"));
    // The second flag turns tabs on, the first the compact form.
    state.setModeFlags(false, true);
    const auto links = state.queries().singleColumnIndex();
    ASSERT_TRUE(links);
    EXPECT_EQ(selection.selectedColumnIndex(), *links);
    EXPECT_FALSE(selection.selectedItemIndex()) << "nothing was selected, nothing is";

    state.setModeFlags(false, false);
    // Index 1 is selected outside the tabs, so the 0 found afterwards must come from the
    // reselection and not from a kept index.
    selection.selectByKeyboard(0, 1);
    state.setModeFlags(false, true);
    EXPECT_EQ(selection.selectedColumnIndex(), *links);
    EXPECT_EQ(selection.selectedItemIndex(), 0) << "the tab's top item";
    EXPECT_TRUE(selection.isKeyboardNavigating());
}

TEST_F(ShowReactions, AnotherSelectedTabTakesTheSelectionToItsTopItem)
{
    PanelSelectionState& selection = state.selectionState();
    state.tabSelection().setSelectedCategory(QStringLiteral("History"));
    state.setModeFlags(false, true);
    selection.selectByKeyboard(0, 1);
    state.tabSelection().setSelectedCategory(QStringLiteral("Links"));
    EXPECT_EQ(selection.selectedColumnIndex(), *state.queries().singleColumnIndex());
    EXPECT_EQ(selection.selectedItemIndex(), 0);
}

TEST_F(ShowReactions, EnteringTheCompactFormUnpinsThePanel)
{
    state.setIsPinned(true);
    state.tabSelection().select(QStringLiteral("Links"));
    state.setModeFlags(true, false);
    EXPECT_FALSE(state.isPinned());
    EXPECT_FALSE(state.tabSelection().revealingCategory());
    EXPECT_EQ(state.selectionState().selectedColumnIndex(), 0);

    // The panel can be pinned again while compact, since it is the change into that form that
    // unpins, not the form itself.
    state.setIsPinned(true);
    state.setModeFlags(false, false);
    EXPECT_TRUE(state.isPinned()) << "leaving it changes nothing";
}

} // namespace
