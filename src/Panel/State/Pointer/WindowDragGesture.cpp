/*
 * Tells a click from a window drag by the distance from the press; the calls go press, drag for
 * each move, release.
 */
#include "Panel/State/Pointer/WindowDragGesture.h"

#include <cmath>

void WindowDragGesture::press(const QPointF& pointInWindow)
{
    mouseDownLocation_ = pointInWindow;
    isDragging_ = false;
}

bool WindowDragGesture::drag(const QPointF& pointInWindow)
{
    if (!mouseDownLocation_ || isDragging_)
        return false;
    const QPointF delta = pointInWindow - *mouseDownLocation_;
    // A move by (3, 0) is not yet a drag; (3, 1), about 3.16, is.
    if (std::hypot(delta.x(), delta.y()) <= dragThreshold)
        return false;
    isDragging_ = true;
    return true;
}

bool WindowDragGesture::release()
{
    const bool click = !isDragging_;
    mouseDownLocation_.reset();
    isDragging_ = false;
    return click;
}
