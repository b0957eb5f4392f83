/*
 * Connects changes in the panel's state to the window and the column services. Changes in the
 * categories, pin, history and pending deletions arrive as signals, while each layout pass calls
 * decide and hands the result to applyLayout. Much of this stands still while isHistoryToggling is
 * set, since HistoryColumnToggle then drives the window itself. Changes to the mode flags, minimum
 * width and clearable set are queued with zero timers, so they land after the current pass.
 * Delayed work looks at the current state again or carries the values captured when it was queued.
 */
#include "Panel/State/Layout/PanelLayoutReactions.h"

#include "Model/FileAvailabilityService.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Staging/ColumnStagingOrder.h"
#include "Panel/State/Items/HistoryQuery.h"
#include "Panel/State/Layout/PanelChrome.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/PanelViewWindow.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "Panel/State/Selection/TabSelectionState.h"
#include "Panel/State/Staging/BeforeWaitScheduler.h"
#include "Platform/Core/Clock.h"

#include <QPointer>

using namespace std::chrono_literals;

PanelLayoutReactions::PanelLayoutReactions(ClipboardPanelViewState& view, Clock& clock, StagingDeadlines& deadlines,
    BeforeWaitScheduler& beforeWait, QObject* parent)
    : QObject(parent)
    , view_(view)
    , clock_(clock)
    , deadlines_(deadlines)
    , beforeWait_(beforeWait)
    , lastHistorySignature_(view.historySignature())
{
    availabilityTimer_.setInterval(10s);
    connect(&availabilityTimer_, &QTimer::timeout, this, [this] { view_.fileAvailability().refreshMountedVolumes(true); });
    connect(&view_, &ClipboardPanelViewState::categoriesChanged, this, [this] {
        const int count = static_cast<int>(view_.cachedCategories().visible.size());
        // categoriesChanged also fires for rebuilds that keep the number of columns; only a
        // different count may resize the window. The new count is stored even when the handler
        // then ignores it during a toggle.
        if (count != lastVisibleCount_) {
            const int previous = lastVisibleCount_;
            lastVisibleCount_ = count;
            handleVisibleColumnCountChange(previous, count);
        }
    });
    connect(&view_, &ClipboardPanelViewState::isPinnedChanged, this, &PanelLayoutReactions::handlePinnedChange);
    connect(&view_.query(), &HistoryQuery::itemsChanged, this, &PanelLayoutReactions::handleHistoryChange);
    // This rebuild has no toggle check, unlike the one in handleHistoryChange.
    connect(&view_, &ClipboardPanelViewState::availabilityRefreshTokenChanged, &view_,
        &ClipboardPanelViewState::rebuildCategories);
    connect(&view_, &ClipboardPanelViewState::pendingDeletionIdsChanged, this,
        &PanelLayoutReactions::handlePendingDeletionsChange);
}

int PanelLayoutReactions::effectiveColumnCount(int count) const
{
    const CategoryEntries& visible = view_.cachedCategories().visible;
    const bool collapsedFirst =
        view_.controller().isHistoryCollapsed() && !visible.empty() && visible.front().title == ColumnTitles::history;
    return LayoutModes::effectiveColumnCount(count, collapsedFirst);
}

void PanelLayoutReactions::handleVisibleColumnCountChange(int previous, int current)
{
    if (view_.controller().isHistoryToggling())
        return;
    // Read now rather than in the queued call, because applyModeFlags can change the tab flag
    // before that runs.
    const bool wasTabMode = view_.isInTabMode();
    QTimer::singleShot(0, this, [this, current, wasTabMode, previous] { fitPanelToColumns(current, wasTabMode, previous); });
}

void PanelLayoutReactions::fitPanelToColumns(int count, bool wasTabMode, int previous)
{
    PanelViewWindow* window = view_.window();
    if (!window)
        return;
    // k leaves out a collapsed History, while count does not: with History collapsed and two other
    // columns, count is 3 and k is 2.
    const int k = effectiveColumnCount(count);
    if (count == 0) {
        window->applyMinimumWidth(360);
    } else if (k >= 2 && wasTabMode) {
        // A panel that was showing tabs stays in tabs as its columns change, as long as at least
        // two remain.
        window->lockInTabMode(k);
    } else if (count < previous && k * LayoutModes::columnWidthUnit <= window->frameWidth()) {
        // Columns that still fit: let the shrinking columns settle first.
        const QPointer<PanelLayoutReactions> self(this);
        clock_.scheduleOnce(300ms, [self] {
            if (self)
                self->refitPanelAfterShrink();
        });
    } else {
        window->updateColumnCount(k);
    }
}

void PanelLayoutReactions::refitPanelAfterShrink()
{
    PanelViewWindow* window = view_.window();
    // A toggle may have started during the 300 ms. The count is read afresh too, as columns may
    // have come or gone since the timer was set.
    if (!window || view_.controller().isHistoryToggling())
        return;
    window->updateColumnCount(effectiveColumnCount(static_cast<int>(view_.cachedCategories().visible.size())));
}

void PanelLayoutReactions::handlePinnedChange(bool pinned)
{
    // Mounted volumes are polled only while the panel is pinned, with the first refresh 10 s after
    // pinning.
    if (pinned)
        availabilityTimer_.start();
    else
        availabilityTimer_.stop();
}

void PanelLayoutReactions::handleHistoryChange()
{
    const QString signature = view_.historySignature();
    if (signature == lastHistorySignature_)
        return;
    // Noted even during a toggle, when the rebuild is skipped; endHistoryToggle rebuilds
    // afterwards, so the change is not lost.
    lastHistorySignature_ = signature;
    if (!view_.controller().isHistoryToggling())
        view_.rebuildCategories();
}

void PanelLayoutReactions::handlePendingDeletionsChange()
{
    PanelController& controller = view_.controller();
    // The flag covers a single change: it is used up here, and the next change refreshes the
    // categories again.
    if (controller.suppressPendingDeletionRecompute()) {
        controller.setSuppressPendingDeletionRecompute(false);
        return;
    }
    view_.refreshCategories();
}

LayoutModes::Decision PanelLayoutReactions::decide(double width) const
{
    const PanelController& controller = view_.controller();
    const CategoryEntries& visible = view_.cachedCategories().visible;
    LayoutModes::Inputs in;
    in.width = width;
    in.visibleCount = static_cast<int>(visible.size());
    in.historyCollapsedFirst =
        controller.isHistoryCollapsed() && !visible.empty() && visible.front().title == ColumnTitles::history;
    in.inLiveResize = controller.inLiveResize();
    in.isHistoryToggling = controller.isHistoryToggling();
    in.isLockedInCompact = controller.isLockedInCompact();
    in.isLockedInTabMode = controller.isLockedInTabMode();
    // The hold does not affect the chosen form, only whether the decision is marked transient.
    in.withinResizeHold = deadlines_.isResizeHeld();
    return LayoutModes::decide(in);
}

// Applies one decision. The corner radius follows on every pass, even during a toggle, while the
// other steps each check for a toggle themselves; the column width and the staging order also wait
// for a live resize to end.
void PanelLayoutReactions::applyLayout(const LayoutModes::Decision& decision)
{
    const bool compact = decision.mode == PanelChrome::Mode::compact;
    applyModeFlags(compact, decision.mode == PanelChrome::Mode::tabs);
    if (PanelViewWindow* window = view_.window())
        window->updateCornerRadius(compact);
    recordColumnWidth(decision.columnWidth);
    publishChrome(view_.queries().chromeClearables(decision.mode));
    updateStagingOrder(decision.mode);
}

void PanelLayoutReactions::applyModeFlags(bool compact, bool tabs)
{
    PanelController& controller = view_.controller();
    if (controller.isHistoryToggling())
        return;
    const PanelChrome::Mode mode = compact ? PanelChrome::Mode::compact
        : tabs                             ? PanelChrome::Mode::tabs
                                           : PanelChrome::Mode::columns;
    const double minimumWidth = LayoutModes::minimumWidth(mode, controller.inLiveResize());
    const bool flagsChanged = view_.isInCompact() != compact || view_.isInTabMode() != tabs;
    if (flagsChanged) {
        // Marked at once, ahead of the queued flags.
        if (PanelViewWindow* window = view_.window())
            window->markScrollViewsDirty();
    }
    // Equal flags are not enough to stop here: when a live resize ends in columns, the form can
    // stay the same while the minimum goes from 200 to 360.
    if (!flagsChanged && view_.lastAppliedMinWidth() == minimumWidth)
        return;
    QTimer::singleShot(0, this, [this, compact, tabs, minimumWidth] {
        view_.setModeFlags(compact, tabs);
        // Tested again because several passes can queue the same width before the first call runs;
        // only the first then reaches the window.
        if (view_.lastAppliedMinWidth() != minimumWidth) {
            view_.setLastAppliedMinWidth(minimumWidth);
            if (PanelViewWindow* window = view_.window())
                window->applyMinimumWidth(minimumWidth);
        }
    });
}

void PanelLayoutReactions::recordColumnWidth(double width)
{
    PanelController& controller = view_.controller();
    // Widths in the middle of a drag or toggle are passing values. The stored one sets the
    // duration of the next History toggle, and completeHistoryToggle updates it after an animated
    // one.
    if (controller.isHistoryToggling() || controller.inLiveResize())
        return;
    if (controller.currentColumnWidth() != width)
        controller.setCurrentColumnWidth(width);
}

void PanelLayoutReactions::publishChrome(const QSet<QString>& clearable)
{
    PanelController& controller = view_.controller();
    if (controller.isHistoryToggling() || clearable == controller.lastChromeClearable())
        return;
    // The last set is noted in the queued call together with the publishing, so the comparison
    // above is with what the headers have actually been given.
    QTimer::singleShot(0, this, [this, clearable] {
        view_.controller().setLastChromeClearable(clearable);
        view_.panelChrome().setClearableCategories(clearable);
    });
}

void PanelLayoutReactions::updateStagingOrder(PanelChrome::Mode mode)
{
    PanelController& controller = view_.controller();
    if (controller.isHistoryToggling() || controller.inLiveResize())
        return;
    const ColumnQueries queries = view_.queries();
    // Side by side columns ask for the active column as if in tabs, so the order starts from the
    // same anchor in both forms.
    const int anchor = queries.activeColumnIndex(mode == PanelChrome::Mode::columns ? PanelChrome::Mode::tabs : mode);
    const CategoryEntries& visible = view_.cachedCategories().visible;
    QStringList order;
    for (int index : columnStagingOrder(static_cast<int>(visible.size()), anchor))
        order << visible[static_cast<std::size_t>(index)].title;

    QSet<QString> titles(order.begin(), order.end());
    // Compared as sets, so merely reordered columns cause no teardown or prebuild. Going from A,
    // B, C to A, B leaves C missing and tears down; adding D leaves nothing missing and only
    // schedules realizing, if the panel is visible.
    if (titles != controller.lastVisibleCategories()) {
        const QSet<QString> missing = controller.lastVisibleCategories() - titles;
        controller.setLastVisibleCategories(titles);
        if (!missing.isEmpty()) {
            controller.columnPrebuild().startTearingDown();
            controller.columnItemsTrickle().reset();
        }
        if (controller.isPanelVisible())
            controller.columnPrebuild().scheduleRealizing(450ms);
    }
    // Here the sequence matters: a new anchor can change the order while the set of titles stays
    // the same.
    if (controller.columnStagingOrder() != order)
        controller.setColumnStagingOrder(order);
}

void PanelLayoutReactions::selectTab(const QString& title)
{
    const ColumnQueries queries = view_.queries();
    if (queries.selectedTabTitle() == title)
        return;
    // Until the switch settles, the pointer and the rows answer for the new tab only.
    view_.hoverMarkerStore().setOverrideColumn(indexOfTitle(view_.cachedCategories().visible, title));
    // While the hold lasts, decide reports its decisions as transient, so staging waits for the
    // tab switch.
    deadlines_.holdResizeFor(200ms);
    TabSelectionState& tabs = view_.tabSelection();
    // The number identifies this switch. If another tab is selected within 150 ms, the callbacks
    // below find a different number and leave the newer switch's reveal and override alone.
    const int sequence = tabs.select(title);
    const QPointer<PanelLayoutReactions> self(this);
    beforeWait_.runOnceBeforeWaiting([self, sequence] {
        if (self && self->view_.tabSelection().sequence() == sequence && self->view_.tabSelection().revealingCategory())
            self->view_.tabSelection().setRevealingCategory(std::nullopt);
    });
    clock_.scheduleOnce(150ms, [self, sequence] {
        if (!self || self->view_.tabSelection().sequence() != sequence)
            return;
        // Holds again for 50 ms from this moment, so that releasing the hover override is still
        // covered.
        self->deadlines_.holdResizeFor(50ms);
        self->view_.hoverMarkerStore().setOverrideColumn(std::nullopt);
    });
}
