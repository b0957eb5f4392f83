/*
 * Turns mouse events of the top-level window into hover calls on the coordinator. One event filter
 * on the tracked area notices when its window appears or changes, and a second filter moves along
 * to that window. Moves inside the area are forwarded; leaving the area or the window is reported
 * once. Neither filter consumes an event.
 */
#include "Panel/Views/MouseMovedDetector.h"

#include <QMouseEvent>

MouseMovedDetector::MouseMovedDetector(const Clock& clock, QWidget* trackedArea, PanelSelectionState* selectionState,
    HoverMarkerStore* markerStore, QObject* parent)
    : QObject(parent)
    , trackedArea_(trackedArea)
    , coordinator_(clock)
{
    coordinator_.setSelectionState(selectionState);
    coordinator_.setMarkerStore(markerStore);
    if (trackedArea_) {
        trackedArea_->installEventFilter(this);
        // Covers an area whose window already exists, for which no Show event may follow.
        attachToWindow();
    }
}

void MouseMovedDetector::setSelectionState(PanelSelectionState* selectionState)
{
    coordinator_.setSelectionState(selectionState);
}

void MouseMovedDetector::attachToWindow()
{
    // Null until the native window has been created; a later event on the area then tries again.
    QWindow* window = trackedArea_ ? trackedArea_->window()->windowHandle() : nullptr;
    if (window == window_)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_)
        window_->installEventFilter(this);
}

bool MouseMovedDetector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == trackedArea_) {
        // The top-level window exists once the area is shown in it, and changes with a new parent.
        if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange || event->type() == QEvent::WinIdChange)
            attachToWindow();
        return false;
    }
    if (watched != window_)
        return false;
    if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        pointerMoved(move->position(), move->modifiers());
    } else if (event->type() == QEvent::Leave) {
        pointerLeft();
    }
    return false;
}

void MouseMovedDetector::pointerMoved(const QPointF& pointInWindow, Qt::KeyboardModifiers modifiers)
{
    if (!trackedArea_)
        return;
    // The move's position is relative to the window, so the area is mapped there too: with the
    // area starting at y = 40, a point at y = 20 is outside.
    const QRectF area(trackedArea_->mapTo(trackedArea_->window(), QPoint(0, 0)), trackedArea_->size());
    if (!trackedArea_->isVisible() || !area.contains(pointInWindow)) {
        pointerLeft();
        return;
    }
    pointerInside_ = true;
    if (modifiersHandler_)
        modifiersHandler_(modifiers);
    coordinator_.handleMouseMoved(pointInWindow);
}

void MouseMovedDetector::pointerLeft()
{
    // Moves outside the area arrive here one after another; only the first after a move inside
    // passes.
    if (!pointerInside_)
        return;
    pointerInside_ = false;
    coordinator_.handleMouseExited();
}
