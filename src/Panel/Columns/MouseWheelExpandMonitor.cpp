#include "Panel/Columns/MouseWheelExpandMonitor.h"

#include "Panel/State/Pointer/ApplicationMenuTracker.h"
#include "Panel/Rows/WheelPhaseAdapter.h"

#include <QCoreApplication>
#include <QWheelEvent>

MouseWheelExpandMonitor::MouseWheelExpandMonitor(ApplicationMenuTracker& menus, QObject* parent)
    : QObject(parent)
    , menus_(menus)
{
}

MouseWheelExpandMonitor::~MouseWheelExpandMonitor()
{
    stop();
}

void MouseWheelExpandMonitor::start()
{
    if (started_)
        return;
    started_ = true;
    followWheel();
    menus_.addWatcher();
    menuBegan_ = connect(&menus_, &ApplicationMenuTracker::trackingBegan, this, [this] { setMenuOpen(true); });
    menuEnded_ = connect(&menus_, &ApplicationMenuTracker::trackingEnded, this, [this] { setMenuOpen(false); });
}

void MouseWheelExpandMonitor::stop()
{
    accumulatedDelta_ = 0;
    if (!started_)
        return;
    started_ = false;
    followWheel();
    disconnect(menuBegan_);
    disconnect(menuEnded_);
    menus_.removeWatcher();
}

void MouseWheelExpandMonitor::setIsHovered(bool value)
{
    isHovered_ = value;
    followWheel();
}

// Each column has a monitor, and an application-wide filter sees every event
// of the program: only the hovered column's monitor watches the wheel. The
// steps of an unhovered column would only start the sum again.
void MouseWheelExpandMonitor::followWheel()
{
    const bool wanted = started_ && isHovered_;
    if (wanted == watchingWheel_)
        return;
    watchingWheel_ = wanted;
    if (wanted) {
        QCoreApplication::instance()->installEventFilter(this);
        return;
    }
    QCoreApplication::instance()->removeEventFilter(this);
    accumulatedDelta_ = 0;
}

bool MouseWheelExpandMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // The event reaches every widget on its way up; count it once, at the
    // window it was delivered to.
    if (event->type() == QEvent::Wheel && watched->isWindowType())
        handleScrollWheel(static_cast<const QWheelEvent&>(*event));
    return false;
}

void MouseWheelExpandMonitor::handleScrollWheel(const QWheelEvent& event)
{
    // X11 gives a touchpad's scroll no phase; its steps are not whole notches.
    const bool touchpad = !WheelPhaseAdapter::isMouseWheel(event.angleDelta(), event.pixelDelta(), event.phase());
    handleScrollStep(event.angleDelta().y() / 120.0 * pointsPerNotch, touchpad);
}

void MouseWheelExpandMonitor::handleScrollStep(qreal deltaY, bool fromTouchpad)
{
    if (fromTouchpad)
        return;
    if (!(isAtTop_ && isHovered_ && canExpand_ && !isMenuOpen_) || deltaY <= 0) {
        accumulatedDelta_ = 0;
        return;
    }
    accumulatedDelta_ += deltaY;
    if (accumulatedDelta_ < mouseTicksThreshold)
        return;
    accumulatedDelta_ = 0;
    if (onExpand_)
        onExpand_();
}

void MouseWheelExpandMonitor::setMenuOpen(bool open)
{
    if (isMenuOpen_ == open)
        return;
    isMenuOpen_ = open;
    emit isMenuOpenChanged(open);
}
