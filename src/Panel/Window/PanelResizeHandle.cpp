/*
 * Child widgets that turn a left-button drag into new panel geometry. place sets the area that
 * takes the pointer and has to run again when the panel's size or mask radius changes. A press
 * records the pointer and the frame, each move computes the frame afresh from that record, and the
 * release clears it; pressAt_ holds a value only during such a drag.
 */
#include "Panel/Window/PanelResizeHandle.h"

#include "Panel/Window/ClipboardPanel.h"

#include <QMouseEvent>
#include <QPolygon>
#include <QRegion>

using PanelResizeGeometry::Handle;

namespace {
Qt::CursorShape cursorFor(Handle handle)
{
    switch (handle) {
    case Handle::Top:
    case Handle::Bottom:
        return Qt::SizeVerCursor;
    case Handle::Left:
    case Handle::Right:
        return Qt::SizeHorCursor;
    case Handle::TopLeft:
    case Handle::BottomRight:
        return Qt::SizeFDiagCursor;
    default:
        return Qt::SizeBDiagCursor;
    }
}

bool isCorner(Handle handle)
{
    return handle == Handle::TopLeft || handle == Handle::TopRight || handle == Handle::BottomLeft
        || handle == Handle::BottomRight;
}
} // namespace

PanelResizeHandle::PanelResizeHandle(Handle handle, ClipboardPanel& panel)
    : QWidget(&panel)
    , handle_(handle)
    , panel_(panel)
{
    setCursor(cursorFor(handle));
    setAttribute(Qt::WA_NoSystemBackground);
    // It paints nothing: left out of every repaint, where Qt would send it
    // a paint event for each damage along the panel's edge.
    setUpdatesEnabled(false);
    setMouseTracking(false);
}

void PanelResizeHandle::place(QSize panelSize, double maskRadius)
{
    // Rounded outwards to whole pixels, so a leg of about 33.7 gets 34. Clipping removes the
    // overhang: the top strip from −8 to 6 keeps its inner 6 pixels.
    const QRect frame = PanelResizeGeometry::handleFrame(handle_, panelSize, maskRadius)
                            .toAlignedRect()
                            .intersected(QRect(QPoint(0, 0), panelSize));
    setGeometry(frame);
    if (!isCorner(handle_))
        return;
    // Only the triangle whose right angle sits at the panel's corner takes
    // the pointer, and of it only what lies inside the window's outline.
    QRegion grab;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            // Each pixel is tested at its centre through handleAt, so the mask follows the same
            // triangle, outline and corner order as the hit test.
            const QPointF panelPoint = QPointF(frame.topLeft()) + QPointF(x + 0.5, y + 0.5);
            if (PanelResizeGeometry::handleAt(panelPoint, panelSize, maskRadius) == handle_)
                grab += QRect(x, y, 1, 1);
        }
    }
    setMask(grab);
}

void PanelResizeHandle::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // pressAt_ stays empty after a refused press, which makes the following moves do nothing.
    if (event->button() != Qt::LeftButton || panel_.isChangingColumns())
        return;
    // Global, because the handle itself moves with the panel's edge and local positions would
    // shift during the drag.
    pressAt_ = event->globalPosition();
    frameAtPress_ = QRectF(panel_.geometry());
    panel_.liveResizeWillStart();
}

void PanelResizeHandle::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!pressAt_)
        return;
    PanelResizeGeometry::Drag drag;
    drag.handle = handle_;
    // Starting from the frame at the press keeps rounding and size limits from adding up over many
    // moves: dragging back to the start restores the first frame.
    drag.startFrame = frameAtPress_;
    drag.delta = event->globalPosition() - *pressAt_;
    drag.symmetric = event->modifiers() & Qt::AltModifier;
    drag.keepAspect = event->modifiers() & Qt::ShiftModifier;
    drag.minimumSize = panel_.minimumSize();
    drag.maximumSize = panel_.maximumSize();
    panel_.setGeometry(PanelResizeGeometry::draggedFrame(drag).toRect());
}

void PanelResizeHandle::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!pressAt_)
        return;
    pressAt_.reset();
    panel_.liveResizeDidEnd();
}
