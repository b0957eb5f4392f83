#include "Panel/State/PanelController.h"

#include "Panel/State/PanelWindowStatus.h"
#include "Panel/State/StagingDeadlines.h"
#include "Platform/Core/Clock.h"

PanelController::PanelController(PanelWindowStatus* panel, QObject* parent)
    : QObject(parent),
      panel_(panel),
      panelObject_(dynamic_cast<QObject*>(panel)),
      columnPrebuild_(new ColumnPrebuild(this)),
      columnItemsTrickle_(new ColumnItemsTrickle(this))
{
    if (PanelWindowStatus* window = this->panel()) {
        setIsLockedInTabMode(window->isLockedInTabMode());
        setIsLockedInCompact(window->isLockedInCompact());
    }
    // The stagers are children of the controller and die with it, so their
    // tests never outlive it; the weak pointer also covers a step that runs
    // during the controller's own teardown.
    const QPointer<PanelController> self(this);
    columnPrebuild_->setOrderProvider([self] { return self ? self->columnStagingOrder_ : QStringList(); });
    columnPrebuild_->setIsBlocked([self] { return self && self->isPrebuildBlocked(); });
    columnPrebuild_->setIsPanelVisible([self] { return self && self->isPanelVisible(); });
    columnItemsTrickle_->setIsBlocked([self] { return self && self->isStagingBlocked(); });
}

PanelController::~PanelController() = default;

PanelWindowStatus* PanelController::panel() const
{
    return panelObject_ ? panel_ : nullptr;
}

void PanelController::setIsPinned(bool value)
{
    if (isPinned_ == value)
        return;
    isPinned_ = value;
    emit isPinnedChanged(value);
}

void PanelController::setInLiveResize(bool value)
{
    if (inLiveResize_ == value)
        return;
    inLiveResize_ = value;
    emit inLiveResizeChanged(value);
}

void PanelController::setIsLockedInTabMode(bool value)
{
    if (isLockedInTabMode_ == value)
        return;
    isLockedInTabMode_ = value;
    emit isLockedInTabModeChanged(value);
}

void PanelController::setIsLockedInCompact(bool value)
{
    if (isLockedInCompact_ == value)
        return;
    isLockedInCompact_ = value;
    emit isLockedInCompactChanged(value);
}

void PanelController::noteSearchTextChanged()
{
    lastSearchTextChangeAt_ = Clock::shared().uptime();
}

int PanelController::layoutLock() const
{
    if (isLockedInCompact_)
        return 2;
    return isLockedInTabMode_ ? 1 : 0;
}

bool PanelController::isTypingSearch() const
{
    return lastSearchTextChangeAt_ && Clock::shared().uptime() - *lastSearchTextChangeAt_ < searchTypingWindow;
}

bool PanelController::isPrebuildBlocked() const
{
    return inLiveResize_ || isHistoryToggling_ || isSearchRebuilding_ || isTypingSearch();
}

bool PanelController::isStagingBlocked() const
{
    return inLiveResize_ || isHistoryToggling_ || isSearchRebuilding_ || StagingDeadlines::shared().isResizeHeld()
        || columnPrebuild_->isStaging() || isTypingSearch();
}

bool PanelController::isPanelVisible() const
{
    const PanelWindowStatus* window = panel();
    if (window && window->isPanelOnScreen())
        return true;
    return isWarmingUpPanel_;
}
