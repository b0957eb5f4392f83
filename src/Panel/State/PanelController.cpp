/*
 * Holds the panel's shared flags and turns them into the answers the two column stagers poll. The
 * constructor copies the window's locks and hands the stagers lambdas that read this object, so a
 * flag set later counts at the next poll without a signal. A warm-up requested before a staging
 * order exists is parked here and started by the setter that brings the order.
 */
#include "Panel/State/PanelController.h"

#include "Panel/State/NotifyingAssign.h"
#include "Panel/State/PanelWindowStatus.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "Platform/Core/Clock.h"

#include <utility>

PanelController::PanelController(PanelWindowStatus* panel, Clock& clock, StagingDeadlines& deadlines, QObject* parent)
    : QObject(parent)
    , panel_(panel)
    , panelObject_(dynamic_cast<QObject*>(panel))
    , clock_(clock)
    , deadlines_(deadlines)
    , columnPrebuild_(new ColumnPrebuild(clock, this))
    , columnItemsTrickle_(new ColumnItemsTrickle(clock, deadlines, this))
{
    if (PanelWindowStatus* window = this->panel()) {
        setIsLockedInTabMode(window->isLockedInTabMode());
        setIsLockedInCompact(window->isLockedInCompact());
    }
    // The stagers are children of the controller and die with it, so their
    // tests never outlive it; the weak pointer also covers a step that runs
    // during the controller's own teardown.
    const QPointer<PanelController> self(this);
    // Once self is null these tests answer with an empty order, not blocked and not visible.
    columnPrebuild_->setOrderProvider([self] { return self ? self->columnStagingOrder_ : QStringList(); });
    columnPrebuild_->setIsBlocked([self] { return self && self->isPrebuildBlocked(); });
    columnPrebuild_->setIsPanelVisible([self] { return self && self->isPanelVisible(); });
    columnItemsTrickle_->setIsBlocked([self] { return self && self->isStagingBlocked(); });
}

PanelController::~PanelController() = default;

PanelWindowStatus* PanelController::panel() const
{
    // The QPointer turns null when the window is destroyed, while the raw pointer would dangle; a
    // panel that is no QObject reads as null from the start.
    return panelObject_ ? panel_ : nullptr;
}

void PanelController::setIsPinned(bool value)
{
    assignNotifying(this, isPinned_, value, &PanelController::isPinnedChanged);
}

void PanelController::setInLiveResize(bool value)
{
    assignNotifying(this, inLiveResize_, value, &PanelController::inLiveResizeChanged);
}

void PanelController::setIsLockedInTabMode(bool value)
{
    assignNotifying(this, isLockedInTabMode_, value, &PanelController::isLockedInTabModeChanged);
}

void PanelController::setIsLockedInCompact(bool value)
{
    assignNotifying(this, isLockedInCompact_, value, &PanelController::isLockedInCompactChanged);
}

void PanelController::noteSearchTextChanged()
{
    lastSearchTextChangeAt_ = clock_.uptime();
}

void PanelController::setColumnStagingOrder(const QStringList& value)
{
    columnStagingOrder_ = value;
    // The exchange empties the stored completion before the run begins, so a later order does not
    // start the warm-up again; an empty order leaves it waiting.
    if (pendingWarmUpCompletion_ && !value.isEmpty())
        columnPrebuild_->startRealizing(value, std::exchange(pendingWarmUpCompletion_, {}));
}

void PanelController::realizeForWarmUp(std::function<void()> completion)
{
    if (columnStagingOrder_.isEmpty()) {
        pendingWarmUpCompletion_ = std::move(completion);
        return;
    }
    columnPrebuild_->startRealizing(columnStagingOrder_, std::move(completion));
}

PanelController::LayoutLock PanelController::layoutLock() const
{
    if (isLockedInCompact_)
        return LayoutLock::compact;
    return isLockedInTabMode_ ? LayoutLock::tabs : LayoutLock::none;
}

bool PanelController::isTypingSearch() const
{
    // With the 500 ms window, an edit at 1000 ms counts as typing at 1499 and no longer at 1500;
    // before the first edit the result is false.
    return lastSearchTextChangeAt_ && clock_.uptime() - *lastSearchTextChangeAt_ < searchTypingWindow;
}

bool PanelController::isPrebuildBlocked() const
{
    return inLiveResize_ || isHistoryToggling_ || isSearchRebuilding_ || isTypingSearch();
}

bool PanelController::isStagingBlocked() const
{
    // Stricter than the prebuild's test: the items also wait for a held resize and for the column
    // prebuild to finish staging.
    return inLiveResize_ || isHistoryToggling_ || isSearchRebuilding_ || deadlines_.isResizeHeld()
        || columnPrebuild_->isStaging() || isTypingSearch();
}

bool PanelController::isPanelVisible() const
{
    const PanelWindowStatus* window = panel();
    if (window && window->isPanelOnScreen())
        return true;
    return isWarmingUpPanel_;
}
