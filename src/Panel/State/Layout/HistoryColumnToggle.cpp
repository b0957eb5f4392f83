/*
 * Runs one collapse or restore of the History column at a time, with the controller's
 * isHistoryToggling flag raised from the accepted request until the end. An accepted request works
 * out how many columns will remain, then either switches at once or lets the window animate the
 * change. A restore clears the collapsed flag before the window moves, while a collapse sets it
 * from a callback of the animation. The animated path ends through completeHistoryToggle and
 * endHistoryToggle, the immediate one inside restore or collapse.
 */
#include "Panel/State/Layout/HistoryColumnToggle.h"

#include "Panel/State/PanelViewActions.h"
#include "Panel/State/Items/CategoryCache.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Layout/HistoryToggleFades.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/PanelViewWindow.h"
#include "Platform/Core/Clock.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

HistoryColumnToggle::HistoryColumnToggle(ClipboardPanelViewState& view, Clock& clock, HistoryToggleFades& fades,
    PanelViewActions& actions, Timing& timing, QObject* parent)
    : QObject(parent)
    , view_(view)
    , clock_(clock)
    , fades_(fades)
    , actions_(actions)
    , timing_(timing)
{
}

std::chrono::duration<double> HistoryColumnToggle::durationForColumnWidth(double width)
{
    return std::chrono::duration<double>(std::clamp(width / 1500.0, 0.12, 0.3));
}

void HistoryColumnToggle::requestHistoryToggle()
{
    PanelController& controller = view_.controller();
    if (view_.isInTabMode() || view_.isInCompact() || controller.inLiveResize() || actions_.isLabelEditing()
        || actions_.isLabelEditPending())
        return;
    const std::chrono::milliseconds now = clock_.uptime();
    const auto spacing = timing_.duration + std::chrono::duration<double>(0.3);
    // The gap must exceed the last toggle's duration plus 0.3 s: after a 0.2 s toggle, a request
    // 500 ms later is still refused and one at 501 ms passes. Refused requests do not move
    // lastToggleAt, so repeated key presses cannot extend the wait.
    if (timing_.lastToggleAt && !(now - *timing_.lastToggleAt > spacing))
        return;
    if (controller.isHistoryToggling())
        return;
    if (PanelViewWindow* window = view_.window(); window && window->isAnimatingHistory())
        return;
    timing_.lastToggleAt = now;
    // Raised before any column changes, because PanelLayoutReactions checks this flag to leave the
    // window, the mode flags and the recorded column width alone. Each way out of the toggle has
    // to lower it again, or later requests are refused.
    controller.setIsHistoryToggling(true);
    toggleHistoryColumn();
}

void HistoryColumnToggle::toggleHistoryColumn()
{
    actions_.hidePreview();
    PanelController& controller = view_.controller();
    const bool wasCollapsed = controller.isHistoryCollapsed();
    const CategoryEntries& visible = view_.cachedCategories().visible;
    const int n = static_cast<int>(visible.size());
    // The number of columns showing after the toggle. The visible list contains History even while
    // it is collapsed, so with four entries a restore ends with 4 columns and a collapse with 3.
    const int count = wasCollapsed ? n : n - 1;
    // Nothing to toggle when History is not the first entry, or when it is the only one and
    // collapsing would leave no column.
    if (n == 0 || visible.front().title != ColumnTitles::history || count == 0) {
        controller.setIsHistoryToggling(false);
        return;
    }
    const auto duration = durationForColumnWidth(controller.currentColumnWidth());
    timing_.duration = duration;
    // Without a window there is no animation to end the toggle: take the
    // immediate path, as while the window is locked in the tab layout.
    const bool immediate = controller.isLockedInTabMode() || !view_.window();
    if (wasCollapsed)
        restore(count, immediate, duration);
    else
        collapse(count, immediate, duration);
}

void HistoryColumnToggle::restore(int count, bool immediate, std::chrono::duration<double> duration)
{
    // The flag changes first, so the layout already counts History while the window grows to make
    // room for it.
    view_.controller().setIsHistoryCollapsed(false);
    emit collapsedChanged(false);
    updateBadges();
    PanelViewWindow* window = view_.window();
    const double startWidth = window ? window->frameWidth() : 0;
    const bool panelAtStart = window != nullptr;
    if (immediate) {
        fades_.setToggleProgress(0);
        view_.controller().setIsHistoryToggling(false);
        view_.rebuildCategories();
        fades_.setSearchBarOpacity(1);
        refreshIfPanelWidthUnchanged(startWidth, panelAtStart);
        emit toggleEnded();
        return;
    }
    view_.selectionState().setSuppressHoverSelection(true);
    // The object may be gone by the time the window calls back, so each callback tests this
    // pointer first.
    QPointer<HistoryColumnToggle> self(this);
    window->animateColumnCountChange(
        true, count, duration,
        [self](double eased, double linear) {
            if (self)
                self->historyProgress(eased, linear, false);
        },
        nullptr,
        [self, startWidth, panelAtStart, count] {
            if (!self)
                return;
            // Hover selection was suppressed for the animation only; the callback that ends it
            // must release it, on collapse as well.
            self->view_.selectionState().setSuppressHoverSelection(false);
            self->refreshIfPanelWidthUnchanged(startWidth, panelAtStart);
            self->completeHistoryToggle(count);
        });
}

void HistoryColumnToggle::collapse(int count, bool immediate, std::chrono::duration<double> duration)
{
    // Progress 0 means History fully shown and 1 fully hidden, so a collapse starts from 0.
    fades_.setToggleProgress(0);
    if (immediate) {
        collapseHistoryColumn();
        fades_.setToggleProgress(1);
        view_.controller().setIsHistoryToggling(false);
        view_.rebuildCategories();
        fades_.setSearchBarOpacity(1);
        emit toggleEnded();
        return;
    }
    view_.selectionState().setSuppressHoverSelection(true);
    QPointer<HistoryColumnToggle> self(this);
    view_.window()->animateColumnCountChange(
        false, count, duration,
        [self](double eased, double linear) {
            if (self)
                self->historyProgress(eased, linear, true);
        },
        [self] {
            if (self)
                self->collapseHistoryColumn();
        },
        [self, count] {
            if (!self)
                return;
            self->view_.selectionState().setSuppressHoverSelection(false);
            self->completeHistoryToggle(count);
        });
}

void HistoryColumnToggle::historyProgress(double eased, double linear, bool hiding)
{
    // Both directions use the same scale: at eased 0.25 a collapse reports 0.25 and a restore
    // 0.75.
    fades_.setToggleProgress(hiding ? eased : 1 - eased);
    // The search bar fades out over the first 40 % of the time and stays out
    // until the toggle ends.
    if (linear < 1)
        fades_.setSearchBarOpacity(std::max(0.0, 1 - linear / 0.4));
}

void HistoryColumnToggle::collapseHistoryColumn()
{
    view_.controller().setIsHistoryCollapsed(true);
    emit collapsedChanged(true);
    updateBadges();
    PanelSelectionState& selection = view_.selectionState();
    // Index 0 is the History column, which is leaving the layout, so a selection there moves to
    // its neighbour at index 1. Selections in other columns stay.
    if (selection.selectedColumnIndex() == 0) {
        selection.clearSelection();
        selection.setKeyboardNavigating(false);
        selection.selectByHover(1, std::nullopt, std::nullopt);
    }
}

void HistoryColumnToggle::refreshIfPanelWidthUnchanged(double startWidth, bool panelAtStart)
{
    PanelViewWindow* window = view_.window();
    // Unchanged means the same exact width with a window both then and now, or no window at either
    // time; a window that came or went counts as a change.
    const bool unchanged = window ? panelAtStart && window->frameWidth() == startWidth : !panelAtStart;
    if (unchanged)
        view_.setCachedCategories(view_.cachedCategories());
}

void HistoryColumnToggle::completeHistoryToggle(int count)
{
    PanelController& controller = view_.controller();
    if (PanelViewWindow* window = view_.window(); window && count > 0) {
        // PanelLayoutReactions records no width during a toggle, so it is stored here: a frame of
        // 900 with 3 columns gives 300. Differences up to 0.01 are ignored as rounding.
        const double width = window->frameWidth() / count;
        if (std::abs(controller.currentColumnWidth() - width) > 0.01)
            controller.setCurrentColumnWidth(width);
    }
    // The end waits for the event loop, so the flag is still up while the animation's callback
    // returns.
    QTimer::singleShot(0, this, &HistoryColumnToggle::endHistoryToggle);
}

void HistoryColumnToggle::endHistoryToggle()
{
    // Lowered before the rebuild, so that reactions to it are not skipped as part of the toggle.
    // The rebuild also picks up history changes that arrived meanwhile, for which
    // handleHistoryChange only noted the signature.
    view_.controller().setIsHistoryToggling(false);
    view_.rebuildCategories();
    fades_.setSearchBarOpacity(1);
    emit toggleEnded();
}

void HistoryColumnToggle::updateBadges()
{
    actions_.updateNumberShortcutBadges();
}
