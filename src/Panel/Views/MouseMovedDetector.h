#pragma once

#include "Panel/State/Pointer/MouseMovedCoordinator.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>

class Clock;
class HoverMarkerStore;
class PanelSelectionState;

// Hover selection for the panel's columns: watches the pointer over
// trackedArea, also while the panel is not the active window, and hands each
// move to the coordinator. It listens on the area's top-level window, so
// rows below the pointer keep their own mouse handling.
class MouseMovedDetector : public QObject {
    Q_OBJECT

public:
    MouseMovedDetector(const Clock& clock, QWidget* trackedArea, PanelSelectionState* selectionState,
        HoverMarkerStore* markerStore, QObject* parent = nullptr);

    void setSelectionState(PanelSelectionState* selectionState);
    // Called with the keyboard modifiers on every move over the area, before
    // hover selection, so the number badges follow Ctrl (the shell's badge update).
    void setModifiersHandler(std::function<void(Qt::KeyboardModifiers)> handler) { modifiersHandler_ = std::move(handler); }

    const MouseMovedCoordinator& coordinator() const { return coordinator_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attachToWindow();
    void pointerMoved(const QPointF& pointInWindow, Qt::KeyboardModifiers modifiers);
    void pointerLeft();

    QPointer<QWidget> trackedArea_;
    QPointer<QWindow> window_;
    MouseMovedCoordinator coordinator_;
    std::function<void(Qt::KeyboardModifiers)> modifiersHandler_;
    bool pointerInside_ = false;
};
