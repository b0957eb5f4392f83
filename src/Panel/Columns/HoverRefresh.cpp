/*
 * Synthesizes a buttonless mouse move at the cursor's current position and delivers it to the
 * view's native window, at once or after a delay.
 */
#include "Panel/Columns/HoverRefresh.h"

#include "Platform/Core/Clock.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace HoverRefresh {

void refresh(QWidget* inWindow)
{
    QWindow* window = inWindow ? inWindow->window()->windowHandle() : nullptr;
    if (!window || !window->isVisible())
        return;
    const QPointF global = QCursor::pos();
    const QPointF local = window->mapFromGlobal(global);
    // sendEvent delivers synchronously, so the event can live on the stack.
    QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
}

void refreshLater(QWidget* inWindow, Clock& clock)
{
    // The guarded pointer turns null if the view is destroyed during the delay.
    clock.scheduleOnce(delay, [view = QPointer<QWidget>(inWindow)] {
        if (view)
            refresh(view);
    });
}

} // namespace HoverRefresh
