/*
 * Turns wheel events caught for the whole application into swipes of list rows. The filter feeds
 * the adapter, which calls handleScrollEvent; the first real movement fixes a direction, and later
 * steps follow it until the fingers lift. The handlers return true to let a step through to the
 * widgets and false to swallow it. Changes of offset, open row or closing row are announced by
 * stateChanged, and while it is emitted inside animate, listeners can read how to move. The active
 * row is tracked separately through one flag per id.
 */
#include "Panel/Rows/SwipeStateManager.h"

#include "Platform/Desktop/PowerSourceMonitor.h"
#include "Panel/Rows/PreviewPresenter.h"
#include "Panel/Rows/SwipeActiveFlag.h"
#include "Panel/Rows/WheelPhaseAdapter.h"
#include "Platform/Core/Clock.h"

#include <QApplication>
#include <QWindow>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

using Phase = SwipeScrollEvent::Phase;

SwipeStateManager::SwipeStateManager(Clock& clock, PowerSourceMonitor& power)
    : clock_(clock)
    , power_(power)
    , adapter_(std::make_unique<WheelPhaseAdapter>(
          clock, [this](const SwipeScrollEvent& event) { return handleScrollEvent(event); }))
{
}

// Defined here, where WheelPhaseAdapter is a complete type, as the unique_ptr needs that to delete
// it.
SwipeStateManager::~SwipeStateManager() = default;

void SwipeStateManager::startMonitoring()
{
    // Monitoring starts once; later calls do nothing.
    if (monitoring_)
        return;
    monitoring_ = true;
    qApp->installEventFilter(this);
}

bool SwipeStateManager::eventFilter(QObject* watched, QEvent* event)
{
    // An event reaches the filter once per widget on its way up; take it
    // once, at the window it was delivered to, where swallowing it keeps it
    // from every widget.
    if (event->type() == QEvent::Wheel && watched->isWindowType()) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Qt drops an event when the filter returns true, the reverse of the handlers' meaning,
        // hence the negation.
        return !adapter_->feed(wheel->angleDelta(), wheel->pixelDelta(), wheel->phase());
    }
    // The press closes an open row but is not swallowed, so it still goes on to the widgets.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        handleMouseDown();
    return QObject::eventFilter(watched, event);
}

void SwipeStateManager::handleMouseDown()
{
    if (openItemId_)
        closeOpenRow();
}

void SwipeStateManager::closeOpenRow()
{
    if (!openItemId_)
        return;
    // Copied because openItemId_ is reset below while the id is still needed, there and in the
    // timer.
    const QString id = *openItemId_;
    // The fields are set directly and announced once, so listeners never see a row that is neither
    // open nor closing. The setters would emit after each step.
    animate(SwipeAnimation::easeOut(closingDuration), [this, &id] {
        overdragOffset_ = 0;
        openItemId_.reset();
        closingItemId_ = id;
        emit stateChanged();
    });
    // The timer may fire after the manager is gone; the guard is then null and nothing happens.
    QPointer<SwipeStateManager> guard(this);
    clock_.scheduleOnce(closingDuration, [guard, id] {
        // If another row has started to close meanwhile, its mark stays.
        if (guard && guard->closingItemId_ == id)
            guard->setClosingItemId(std::nullopt);
    });
}

void SwipeStateManager::setActiveItemId(const std::optional<QString>& id)
{
    if (id == activeItemId_)
        return;
    // The id changes before the flags do, so a slot of a flag already reads the new id. The old
    // flag goes off before the new one goes on, so two rows are never active together.
    activeItemId_ = id;
    if (currentActiveFlag_)
        currentActiveFlag_->setIsActive(false);
    currentActiveFlag_ = id ? activeFlag(*id) : nullptr;
    if (currentActiveFlag_)
        currentActiveFlag_->setIsActive(true);
}

SwipeActiveFlag* SwipeStateManager::activeFlag(const QString& id)
{
    // A new id yields a null entry, filled through the reference; later calls for that id get the
    // same flag. The manager is the parent and deletes the flags.
    SwipeActiveFlag*& flag = activeFlags_[id];
    if (!flag)
        flag = new SwipeActiveFlag(this);
    return flag;
}

void SwipeStateManager::setSwipeOffset(qreal offset)
{
    if (offset == swipeOffset_)
        return;
    swipeOffset_ = offset;
    emit stateChanged();
}

void SwipeStateManager::setOverdragOffset(qreal offset)
{
    if (offset == overdragOffset_)
        return;
    overdragOffset_ = offset;
    emit stateChanged();
}

void SwipeStateManager::setOpenItemId(const std::optional<QString>& id)
{
    if (id == openItemId_)
        return;
    openItemId_ = id;
    emit stateChanged();
}

void SwipeStateManager::setClosingItemId(const std::optional<QString>& id)
{
    if (id == closingItemId_)
        return;
    closingItemId_ = id;
    emit stateChanged();
}

void SwipeStateManager::animate(const SwipeAnimation& animation, const std::function<void()>& changes)
{
    // The previous animation is put back afterwards, so calls can nest and a change made outside
    // animate does not inherit this one. The changes must run before returning; work deferred from
    // them would miss the animation.
    const SwipeAnimation outer = animation_;
    // On battery the changes still happen, only without motion.
    animation_ = power_.isOnBattery() ? SwipeAnimation::immediate() : animation;
    changes();
    animation_ = outer;
}

qreal SwipeStateManager::rubberBandOffset(qreal accumulated, qreal maxOffset)
{
    // A row width that is not known yet, 0 or less, falls back to the default limit.
    const qreal limit = maxOffset > 0 ? maxOffset : defaultMaxOffset;
    const qreal a = std::min(accumulated, qreal(0));
    if (std::abs(a) <= limit)
        return a;
    // Past the limit only 15 % of the pull counts: with a limit of 100, -140 gives -106. Pulls to
    // the other side were cut to 0 above.
    return -(limit + 0.15 * (std::abs(a) - limit));
}

bool SwipeStateManager::handleScrollEvent(const SwipeScrollEvent& event)
{
    if (event.phase == Phase::none && event.momentumPhase == Phase::none)
        return true; // a mouse wheel
    if (event.momentumPhase != Phase::none) {
        // Momentum follows the gesture it came from: after a swipe it is swallowed up to and
        // including its end, otherwise it scrolls on.
        if (!consumeMomentum_)
            return true;
        if (event.momentumPhase == Phase::ended)
            consumeMomentum_ = false;
        return false;
    }
    switch (event.phase) {
    case Phase::began:
        direction_ = Direction::undecided;
        accumulatedX_ = 0;
        // Also cleared here, so a new gesture is not affected if the end of the earlier momentum
        // never arrived.
        consumeMomentum_ = false;
        return true;
    case Phase::changed:
        return handleChanged(event);
    case Phase::ended:
    case Phase::cancelled:
        return endGesture();
    default:
        return true;
    }
}

bool SwipeStateManager::handleChanged(const SwipeScrollEvent& event)
{
    if (direction_ != Direction::undecided)
        return continueGesture(event);
    const qreal dx = event.dx;
    const qreal dy = event.dy;
    // Equal amounts count as vertical, so a diagonal step scrolls the list.
    const bool horizontal = std::abs(dx) > std::abs(dy);
    if (!horizontal && dy == 0)
        return true; // no movement yet: still undecided
    if (horizontal && activeItemId_) {
        if (activeItemId_ == openItemId_) {
            // Offsets grow negative as a row opens and dx is subtracted from them, so a negative
            // dx pushes the open row shut.
            if (dx < 0) {
                direction_ = Direction::closing;
                closeOpenRow();
                return false;
            }
            // Pulling an open row further only stretches it. This first step starts the count at 0
            // and is not itself added.
            direction_ = Direction::overdrag;
            isGestureActive_ = true;
            hidePreview();
            accumulatedX_ = 0;
            overdragOffset_ = 0;
            emit stateChanged();
            return false;
        }
        direction_ = Direction::horizontal;
        isGestureActive_ = true;
        hidePreview();
        // Closes another row that may be open, so one row at most is open; without one it does
        // nothing.
        closeOpenRow();
        emit stateChanged();
        // Here the first step does count, so the row moves at once.
        return continueGesture(event);
    }
    // A sideways movement with no active row lands here too and is passed on like a vertical
    // scroll.
    direction_ = Direction::vertical;
    noteVerticalScroll();
    // Only the step that closes the row is swallowed; the following ones scroll the list.
    if (openItemId_) {
        closeOpenRow();
        return false;
    }
    return continueGesture(event);
}

bool SwipeStateManager::continueGesture(const SwipeScrollEvent& event)
{
    switch (direction_) {
    case Direction::vertical:
        noteVerticalScroll();
        return true;
    case Direction::closing:
        return false;
    case Direction::overdrag:
        accumulatedX_ -= event.dx;
        // The open row follows at a fifth of the pull: 50 points give -10. Pulling back past the
        // start stops at 0.
        setOverdragOffset(0.2 * std::min(accumulatedX_, qreal(0)));
        return false;
    case Direction::horizontal:
        accumulatedX_ -= event.dx;
        setSwipeOffset(rubberBandOffset(accumulatedX_, maxOffset_));
        return false;
    case Direction::undecided:
        break;
    }
    return true;
}

bool SwipeStateManager::endGesture()
{
    // Read before direction_ is reset, as both the momentum and the return value depend on it.
    const bool wasSwipe =
        direction_ == Direction::horizontal || direction_ == Direction::closing || direction_ == Direction::overdrag;
    // The row decides before anything is reset, so it sees the final offset.
    if (direction_ == Direction::horizontal && onGestureEnded_) {
        // Called through a copy, so the callback may replace onGestureEnded_ without destroying
        // the function that is running.
        const auto callback = onGestureEnded_;
        callback();
    }
    // The stretched row springs back to its open position; openItemId_ is left alone, so it stays
    // open.
    if (direction_ == Direction::overdrag)
        animate(SwipeAnimation::spring(overdragReturnResponse, overdragReturnDamping), [this] { setOverdragOffset(0); });
    direction_ = Direction::undecided;
    accumulatedX_ = 0;
    isGestureActive_ = false;
    // The momentum arrives after the fingers lift, when the direction is already forgotten, so
    // this flag carries the decision over.
    consumeMomentum_ = wasSwipe;
    emit stateChanged();
    return !wasSwipe;
}

void SwipeStateManager::noteVerticalScroll()
{
    lastVerticalScrollTime_ = clock_.uptime();
}

void SwipeStateManager::hidePreview()
{
    PreviewPresenter::current().hide(false);
}
