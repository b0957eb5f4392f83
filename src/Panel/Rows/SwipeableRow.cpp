/*
 * Turns the tracker's state into the row's geometry, and the row's hover and gesture endings into
 * calls on the tracker. Both stateChanged and the item's own flag lead to refresh(), which works
 * out target offset and progress, hands them to two animated values and places content and strip.
 * While either value moves, a frame listener repeats the placing through step(). In the other
 * direction, hover makes this item the active one and registers a callback, and finishSwipe() then
 * opens or closes the row by writing tracker fields. Those fields are shared by all rows, so each
 * query first compares ids.
 */
#include "Panel/Rows/SwipeableRow.h"

#include "Panel/Rows/SwipeActionButtons.h"
#include "Panel/Rows/SwipeActiveFlag.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Platform/Core/Clock.h"

#include <QEvent>

#include <cmath>
#include <limits>

const SwipeAnimation SwipeableRow::openSpring = SwipeAnimation::spring(FrameClock::Seconds(0.5), 0.65);
const SwipeAnimation SwipeableRow::resetSpring = SwipeAnimation::spring(FrameClock::Seconds(0.3), 0.8);

SwipeableRow::SwipeableRow(const RowServices& services, Options options, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , services_(services)
    , options_(std::move(options))
    , manager_(*services_.swipes)
    , content_(content)
{
    content_->setParent(this);
    // The wrapper gives its content its size: showing it needs no size of
    // its own (which would lay the content out at a width it never gets).
    content_->setAttribute(Qt::WA_Resized);
    content_->show();
    setSizePolicy(content_->sizePolicy());
    // Every row hears every change of the tracker; a row whose item is not engaged simply works
    // out zero targets.
    connect(&manager_, &SwipeStateManager::stateChanged, this, &SwipeableRow::refresh);
    followItem();
}

// The tracker keeps one flag per item, so the connection to the earlier item's flag has to go, or
// that item would go on driving this row. The hover state is only recorded here, not acted on.
void SwipeableRow::followItem()
{
    isHovered_ = options_.isHovered;
    disconnect(activeChanges_);
    flag_ = manager_.activeFlag(options_.itemId);
    activeChanges_ = connect(flag_, &SwipeActiveFlag::isActiveChanged, this, &SwipeableRow::handleActiveChange);
    refresh();
}

void SwipeableRow::rebind(Options options)
{
    // The tracker lets go of the old item's row (at rest: it is not swiped).
    if (isActive())
        manager_.setActiveItemId(std::nullopt);
    // The release above has to come first, while flag_ and options_ still belong to the old item.
    options_ = std::move(options);
    stopFrames();
    offset_.reset(0);
    progress_.reset(0);
    followItem();
}

SwipeableRow::~SwipeableRow()
{
    // The listener captures this, so it must not outlive the row.
    stopFrames();
}

SwipeActionButtons* SwipeableRow::actionButtons() const
{
    return strip_;
}

// ---- State as the tracker gives it -----------------------------------------

bool SwipeableRow::isOpen() const
{
    // An empty optional equals no text, so this is false whenever no row is open.
    return manager_.openItemId() == options_.itemId;
}

bool SwipeableRow::isActive() const
{
    return flag_ && flag_->isActive();
}

bool SwipeableRow::isEngaged() const
{
    // A closing item still counts, which keeps its strip in place while the content slides back.
    return isActive() || isOpen() || manager_.closingItemId() == options_.itemId;
}

bool SwipeableRow::isSwiping() const
{
    if (!isEngaged())
        return false;
    return (isActive() && manager_.swipeOffset() != 0) || (isOpen() && manager_.overdragOffset() != 0)
        || manager_.closingItemId() == options_.itemId;
}

qreal SwipeableRow::rowOffset() const
{
    if (!isEngaged())
        return 0;
    // An open row rests one strip width to the left, and overdrag adds to that: width 120 and
    // overdrag -10 give -130. This is tested before isActive() because openRow() sets the swipe
    // offset to 0.
    if (isOpen())
        return manager_.overdragOffset() - actionsWidth_;
    return isActive() ? manager_.swipeOffset() : 0;
}

qreal SwipeableRow::revealProgress() const
{
    if (!isEngaged() || actionsWidth_ <= 0)
        return 0;
    if (isOpen())
        return 1;
    // An offset of -30 over a width of 120 gives 0.25; a pull beyond the full width is capped at
    // 1.
    return isActive() ? std::min(std::abs(manager_.swipeOffset()) / actionsWidth_, qreal(1)) : 0;
}

qreal SwipeableRow::displayedOffset() const
{
    return offset_.valueAt(services_.frames->now());
}

qreal SwipeableRow::displayedProgress() const
{
    return progress_.valueAt(services_.frames->now());
}

// ---- Showing it -------------------------------------------------------------

void SwipeableRow::refresh()
{
    // Must run before the targets are read: it measures a new strip, and rowOffset() and
    // revealProgress() both depend on that width.
    syncStrip();
    const SwipeAnimation& animation = manager_.animation();
    const FrameClock::Seconds now = services_.frames->now();
    offset_.setTarget(rowOffset(), animation, now);
    progress_.setTarget(revealProgress(), animation, now);
    // A token of 0 means no listener, so a refresh during a running animation does not add a
    // second one.
    if ((offset_.isMovingAt(now) || progress_.isMovingAt(now)) && !frameToken_) {
        frameToken_ = services_.frames->addListener([this](const FrameClock::Frame&) { step(); });
    }
    placeChildren();

    const bool open = isOpen();
    const bool swiping = isSwiping();
    // The new values are stored before the signal, so a slot that causes another refresh does not
    // get the same flags again.
    if (open != flagOpen_ || swiping != flagSwiping_) {
        flagOpen_ = open;
        flagSwiping_ = swiping;
        emit swipeFlagsChanged(open, swiping);
    }
}

void SwipeableRow::syncStrip()
{
    if (strip_ || !isEngaged())
        return;
    SwipeActionButtons::Options buttons;
    buttons.isPinned = options_.isPinned;
    buttons.showPinAction = options_.showPinAction;
    buttons.compact = options_.compact;
    // Both callbacks look up options_ when the button is used, so after a rebind they act for the
    // current item.
    buttons.onPin = [this] { performAction(options_.onPin); };
    buttons.onDelete = [this] { performAction(options_.onDelete); };
    strip_ = new SwipeActionButtons(*services_.settings, std::move(buttons), this);
    strip_->stackUnder(content_);
    connect(strip_, &SwipeActionButtons::naturalWidthChanged, this, [this](int width) {
        handleWidthChange(width);
        refresh();
    });
    strip_->show();
    // The first width comes from the size hint; later ones arrive through the signal.
    handleWidthChange(strip_->sizeHint().width());
}

void SwipeableRow::placeChildren()
{
    const FrameClock::Seconds now = services_.frames->now();
    const int top = paddingTop();
    const int height = std::max(0, this->height() - paddingTotal());
    // The content keeps the full row width while it shifts, so a swipe never makes it wrap anew.
    content_->setGeometry(qRound(offset_.valueAt(now)), top, width(), height);
    if (!strip_)
        return;
    const bool moving = offset_.isMovingAt(now) || progress_.isMovingAt(now);
    if (!isEngaged() && !moving) {
        // The strip stays while the content slides back over it.
        SwipeActionButtons* strip = strip_;
        strip_ = nullptr;
        strip->hide();
        // Deletion is deferred because this can run inside the strip's own naturalWidthChanged
        // signal.
        strip->deleteLater();
        // With the width back at 0, the next hover uses unmeasuredMaxOffset until a new strip is
        // measured.
        handleWidthChange(0);
        return;
    }
    const int stripWidth = actionsWidth_ > 0 ? qRound(actionsWidth_) : strip_->sizeHint().width();
    strip_->setGeometry(width() - stripWidth, top, stripWidth, height);
    strip_->setRevealProgress(progress_.valueAt(now));
}

void SwipeableRow::step()
{
    // Placing comes before the check, so the frame on which both values come to rest is still
    // shown and can remove the strip.
    placeChildren();
    const FrameClock::Seconds now = services_.frames->now();
    if (!offset_.isMovingAt(now) && !progress_.isMovingAt(now))
        stopFrames();
}

void SwipeableRow::stopFrames()
{
    if (frameToken_)
        services_.frames->removeListener(frameToken_);
    frameToken_ = 0;
}

int SwipeableRow::paddingTop() const
{
    // Rounding down here and rounding the total keeps whole pixels: compact padding of 2.5 gives 2
    // above and 5 in all, leaving 3 below.
    return int(std::floor(verticalPadding(options_.compact)));
}

int SwipeableRow::paddingTotal() const
{
    return qRound(2 * verticalPadding(options_.compact));
}

int SwipeableRow::heightForWidth(int width) const
{
    const int content = content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
    return content + paddingTotal();
}

QSize SwipeableRow::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : content_->sizeHint().width();
    return {width, heightForWidth(width)};
}

bool SwipeableRow::event(QEvent* event)
{
    // The content's size hint changed: so did ours.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // A new hint need not change the row's size, so no resize event can be relied on to place
        // the children.
        placeChildren();
    }
    return QWidget::event(event);
}

void SwipeableRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

// ---- The row's side of the tracker ------------------------------------------

void SwipeableRow::setIsHovered(bool hovered)
{
    if (hovered == isHovered_)
        return;
    isHovered_ = hovered;
    handleHoverChange(hovered);
}

void SwipeableRow::setIsPinned(bool pinned)
{
    options_.isPinned = pinned;
    if (strip_)
        strip_->setIsPinned(pinned);
}

void SwipeableRow::handleHoverChange(bool hovered)
{
    const QString& id = options_.itemId;
    if (hovered) {
        // A running gesture keeps its row even if the pointer reaches another one.
        if (manager_.activeItemId() == id || manager_.isGestureActive())
            return;
        // A row that slides under a resting pointer while the list scrolls
        // does not take over.
        if (const auto last = manager_.lastVerticalScrollTime();
            last && services_.clock->uptime() - *last < hoverAfterScroll)
            return;
        if (!isOpen() && manager_.swipeOffset() != 0)
            manager_.setSwipeOffset(0); // left over from an earlier swipe
        manager_.setActiveItemId(id);
        manager_.setMaxOffset(actionsWidth_ > 0 ? actionsWidth_ : unmeasuredMaxOffset);
        registerGestureEnd();
        return;
    }
    if (manager_.activeItemId() != id)
        return;
    if (isOpen()) {
        manager_.setActiveItemId(std::nullopt); // the open row stays open
        return;
    }
    if (manager_.swipeOffset() != 0 || manager_.overdragOffset() != 0)
        manager_.animate(resetSpring, [this] { resetSwipe(); });
    else
        resetSwipe();
}

void SwipeableRow::resetSwipe()
{
    manager_.setSwipeOffset(0);
    manager_.setActiveItemId(std::nullopt);
    manager_.setOverdragOffset(0);
}

void SwipeableRow::handleWidthChange(qreal width)
{
    if (width == actionsWidth_)
        return;
    actionsWidth_ = width;
    // The limit belongs to the tracker, so only the active row may write it.
    if (isActive())
        manager_.setMaxOffset(width);
}

void SwipeableRow::handleActiveChange(bool active)
{
    // When another row has already taken over, the stored callback may be that row's, so it is
    // cleared only if no item is active or the active one is still ours.
    if (active)
        registerGestureEnd();
    else if (const auto& current = manager_.activeItemId(); !current || *current == options_.itemId)
        manager_.setOnGestureEnded(nullptr);
    refresh();
}

void SwipeableRow::registerGestureEnd()
{
    // The tracker can hold the callback longer than the row lives, hence the guarded pointer; the
    // id check makes it do nothing once another item is active.
    QPointer<SwipeableRow> self(this);
    manager_.setOnGestureEnded([self, id = options_.itemId] {
        if (self && self->manager_.activeItemId() == id)
            self->finishSwipe();
    });
}

void SwipeableRow::finishSwipe()
{
    const qreal width = actionsWidth_;
    if (width <= 0) {
        manager_.animate(
            SwipeAnimation::easeOut(SwipeStateManager::closingDuration), [this] { manager_.setSwipeOffset(0); });
        return;
    }
    // With a width of 120 the limit is 30: an offset of -31 opens the row, exactly -30 closes it.
    if (std::abs(manager_.swipeOffset()) > openThreshold * width)
        manager_.animate(openSpring, [this] { openRow(); });
    else
        closeRow();
}

void SwipeableRow::openRow()
{
    // The open id is set before the swipe offset is cleared; in the reverse order a refresh in
    // between would aim the row at 0.
    manager_.setOpenItemId(options_.itemId);
    manager_.setClosingItemId(std::nullopt);
    manager_.setSwipeOffset(0);
}

void SwipeableRow::closeRow()
{
    // A copy, so that the timer below still names the item that was closed if the row is rebound
    // meanwhile.
    const QString id = options_.itemId;
    manager_.animate(SwipeAnimation::easeOut(SwipeStateManager::closingDuration), [this, &id] {
        manager_.setOverdragOffset(0);
        manager_.setSwipeOffset(0);
        manager_.setOpenItemId(std::nullopt);
        manager_.setClosingItemId(id);
    });
    // Ends the closing state once the slide is over, which lets the strip go. The id is compared
    // so that another item's closing is not cut short.
    services_.clock->scheduleOnce(
        SwipeStateManager::closingDuration, [manager = QPointer<SwipeStateManager>(&manager_), id] {
            if (manager && manager->closingItemId() == id)
                manager->setClosingItemId(std::nullopt);
        });
}

void SwipeableRow::performAction(const std::function<void()>& action)
{
    closeRow();
    // The action waits as long as the slide takes; without an action the row just closes.
    if (action)
        services_.clock->scheduleOnce(SwipeStateManager::closingDuration, action);
}
