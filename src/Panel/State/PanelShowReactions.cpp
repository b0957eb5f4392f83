/*
 * Puts the panel back into a starting state around each show and hide, and resets the selection
 * when the layout form or the selected tab changes. A hide stops the staged column work and starts
 * up to two one-shot timers; the next show cancels both and compares the recorded hiding time with
 * the age limits itself, so a stale search goes even if its timer has not fired. Signals from the
 * view state pass through two follow methods, which compare present values with remembered ones
 * and act only on a difference. A timer id of 0 means that no timer is pending.
 */
#include "Panel/State/PanelShowReactions.h"

#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Staging/ColumnItemsTrickle.h"
#include "Panel/State/Staging/ColumnPrebuild.h"
#include "Panel/State/Selection/KeyboardNavigation.h"
#include "Panel/State/LastPanelHiddenAt.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/PanelViewActions.h"
#include "Panel/State/Actions/PanelItemDeletion.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "Panel/State/Selection/TabSelectionState.h"

#include <QPointer>

PanelShowReactions::PanelShowReactions(ClipboardPanelViewState& view, Clock& clock, StagingDeadlines& deadlines,
    KeyboardNavigation& navigation, PanelItemDeletion& deletion, PanelViewActions& actions,
    std::function<void()> prepareMonitors, QObject* parent)
    : QObject(parent)
    , view_(view)
    , clock_(clock)
    , deadlines_(deadlines)
    , navigation_(navigation)
    , deletion_(deletion)
    , actions_(actions)
    , prepareMonitors_(std::move(prepareMonitors))
    , wasInTabMode_(view.isInTabMode())
    , wasInCompact_(view.isInCompact())
    , lastSelectedTab_(view.queries().selectedTabTitle())
{
    // The remembered values were read from the view in the initializers, so the first signal leads
    // to a reset only if something changed since construction.
    connect(&view_, &ClipboardPanelViewState::modeFlagsChanged, this, &PanelShowReactions::followModeFlags);
    connect(
        &view_.tabSelection(), &TabSelectionState::selectedCategoryChanged, this, &PanelShowReactions::followSelectedTab);
    // The effective tab can change without a new choice, so a change of the categories has to be
    // followed too.
    connect(&view_, &ClipboardPanelViewState::categoriesChanged, this, &PanelShowReactions::followSelectedTab);
}

PanelShowReactions::~PanelShowReactions()
{
    cancelStaleSearchTimer();
    cancelReleaseTimer();
}

void PanelShowReactions::cancelStaleSearchTimer()
{
    // The member becomes 0 before the clock is called, so a second cancel finds nothing to do.
    if (staleSearchTimer_)
        clock_.cancel(std::exchange(staleSearchTimer_, 0));
}

void PanelShowReactions::cancelReleaseTimer()
{
    if (releaseTimer_)
        clock_.cancel(std::exchange(releaseTimer_, 0));
}

void PanelShowReactions::scheduleRelease()
{
    // A panel hidden this long is a long absence: the one the pinned
    // sections collapse after.
    cancelReleaseTimer();
    const QPointer<PanelShowReactions> self(this);
    releaseTimer_ = clock_.scheduleOnce(pinnedCollapseAge, [self] {
        if (!self)
            return;
        // The timer has fired, so its id is forgotten before the action runs; a later
        // cancelReleaseTimer() must not pass a spent id to the clock.
        self->releaseTimer_ = 0;
        self->actions_.releaseShownOnly();
    });
}

bool PanelShowReactions::hiddenFor(std::chrono::seconds age) const
{
    // Without a recorded hiding time the answer is false, so such a show keeps the search and the
    // expanded sections. The limit itself counts: 300 s hidden meets an age of 300.
    const auto hiddenAt = LastPanelHiddenAt::value();
    return hiddenAt && hiddenAt->secsTo(clock_.now()) >= age.count();
}

void PanelShowReactions::handlePanelWillShow()
{
    cancelStaleSearchTimer();
    cancelReleaseTimer();
    PanelSelectionState& selection = view_.selectionState();
    if (const auto column = view_.defaultColumnIndex())
        selection.selectByHover(*column, std::nullopt, std::nullopt);
    selection.clearSelection();
    // Ids whose store deletion still waits stay hidden, so no copy merges
    // into an item that is about to go.
    deletion_.forgetFinishedDeletions();
    view_.rebuildCategories();
    actions_.closeOpenSwipeRow();
    view_.setShowClearConfirmation(false);
    // After 400 s hidden, for instance, the search stays (400 < 600) while the expanded pinned
    // sections below collapse (400 >= 300).
    if (!view_.searchState().text().isEmpty() && hiddenFor(staleSearchAge))
        view_.searchState().setText({});
    if (!view_.pinnedExpandedCategories().isEmpty() && hiddenFor(pinnedCollapseAge))
        view_.setPinnedExpandedCategories({});
    PanelController& controller = view_.controller();
    controller.setIsSearchRebuilding(false);
    controller.columnPrebuild().scheduleRealizing(prebuildRestartDelay);
    // Counts up by one, so that each show gives a value different from the one before.
    selection.setScrollToTopToken(selection.scrollToTopToken() + 1);
    // Must come after both hiddenFor() checks, which read this value and would answer false once
    // it is gone.
    LastPanelHiddenAt::reset();
    const QString text = view_.searchState().text();
    // The selection was cleared above, so a search that survived the absence gets its first result
    // selected again. Text starting with a slash gets none.
    if (!text.isEmpty() && !text.startsWith(QLatin1Char('/')))
        navigation_.selectFirstResult();
}

void PanelShowReactions::handlePanelDidHide()
{
    PanelController& controller = view_.controller();
    controller.columnPrebuild().cancel();
    controller.columnItemsTrickle().reset();
    endTabReveal();
    cancelStaleSearchTimer();
    // The release is scheduled on every hide; the search timer below starts only when there is
    // text to empty.
    scheduleRelease();
    if (view_.searchState().text().isEmpty())
        return;
    const QPointer<PanelShowReactions> self(this);
    staleSearchTimer_ = clock_.scheduleOnce(staleSearchAge, [self] {
        if (!self)
            return;
        self->staleSearchTimer_ = 0;
        self->clearStaleSearch();
    });
}

void PanelShowReactions::clearStaleSearch()
{
    // The text goes first, so that the categories are computed with the search already empty.
    view_.searchState().setText({});
    view_.setCachedCategories(view_.computeCategories());
}

void PanelShowReactions::handleAppear()
{
    actions_.focusSearch();
    view_.renewAvailabilityRefreshToken();
    PanelSelectionState& selection = view_.selectionState();
    if (const auto column = view_.defaultColumnIndex())
        selection.selectByHover(*column, std::nullopt, std::nullopt);
    selection.clearSelection();
    view_.rebuildCategories();
    // prepareMonitors may be left out, and calling an empty std::function throws.
    if (prepareMonitors_)
        prepareMonitors_();
}

void PanelShowReactions::endTabReveal()
{
    // Cleared on every call, even with no reveal running; the steps after the check are for a
    // reveal in progress.
    view_.hoverMarkerStore().setOverrideColumn(std::nullopt);
    TabSelectionState& tabs = view_.tabSelection();
    if (!tabs.revealingCategory())
        return;
    // Placed before the reveal is taken away, so the hold is already in force when the revealing
    // category changes.
    deadlines_.holdResizeFor(revealEndResizeHold);
    // Makes the deferred steps of an earlier tab selection do nothing.
    tabs.setSequence(tabs.sequence() + 1);
    if (tabs.revealingCategory())
        tabs.setRevealingCategory(std::nullopt);
}

bool PanelShowReactions::hasSelectionOrSearch() const
{
    return view_.selectionState().selectedItemIndex() || !view_.appliedSearchText().isEmpty();
}

void PanelShowReactions::resetSelection(int column)
{
    // Has to be read before clearSelection(), which drops the selected item that the answer
    // depends on.
    const bool reselect = hasSelectionOrSearch();
    PanelSelectionState& selection = view_.selectionState();
    selection.clearSelection();
    selection.selectByHover(column, std::nullopt, std::nullopt);
    if (reselect)
        navigation_.selectFirstResult();
}

void PanelShowReactions::handleTabModeChange(bool tabs)
{
    endTabReveal();
    // Leaving the tab form ends the reveal but keeps the selection. Column 0 stands in when there
    // is no single column index.
    if (tabs)
        resetSelection(view_.queries().singleColumnIndex().value_or(0));
}

void PanelShowReactions::handleCompactModeChange(bool compact)
{
    endTabReveal();
    if (!compact)
        return;
    resetSelection(view_.defaultColumnIndex().value_or(0));
    view_.setIsPinned(false);
}

void PanelShowReactions::handleSelectedTabChange()
{
    if (view_.isInTabMode())
        resetSelection(view_.queries().singleColumnIndex().value_or(0));
}

void PanelShowReactions::followModeFlags()
{
    const bool tabs = view_.isInTabMode();
    const bool compact = view_.isInCompact();
    const bool tabsChanged = tabs != wasInTabMode_;
    const bool compactChanged = compact != wasInCompact_;
    // Both values are stored before any handler runs, so if a handler sets off the signal again,
    // the nested call sees no difference and does not repeat the reset. When both forms are
    // entered at once, the compact handler runs last and its column stays selected.
    wasInTabMode_ = tabs;
    wasInCompact_ = compact;
    if (tabsChanged)
        handleTabModeChange(tabs);
    if (compactChanged)
        handleCompactModeChange(compact);
    followSelectedTab();
}

void PanelShowReactions::followSelectedTab()
{
    // The effective tab: what the tab strip shows selected, which falls back
    // to the first tab when the chosen one has no items.
    const auto selected = view_.queries().selectedTabTitle();
    if (selected == lastSelectedTab_)
        return;
    lastSelectedTab_ = selected;
    handleSelectedTabChange();
}
