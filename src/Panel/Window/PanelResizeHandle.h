#pragma once

#include "Panel/Window/PanelResizeGeometry.h"

#include <QWidget>

#include <optional>

class ClipboardPanel;

// One of the panel's eight resize handles: an edge strip or a corner whose
// triangle alone takes the pointer (the rest of its square reaches the
// content below). A press and its release start and end a live resize of
// the panel; a press while the history column changes does nothing.
class PanelResizeHandle final : public QWidget {
    Q_OBJECT
public:
    PanelResizeHandle(PanelResizeGeometry::Handle handle, ClipboardPanel& panel);

    PanelResizeGeometry::Handle handle() const { return handle_; }
    // Follows the panel's size and the radius of the outline the window is
    // cut to (0: not cut): the handle's frame, clipped to the panel.
    void place(QSize panelSize, double maskRadius);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PanelResizeGeometry::Handle handle_;
    ClipboardPanel& panel_;
    std::optional<QPointF> pressAt_;
    QRectF frameAtPress_;
};
