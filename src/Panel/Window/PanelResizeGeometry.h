#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The arithmetic of the panel's own resize handles: where the eight handles
// sit, which one a point hits, and the frame a drag gives. Panel-local and
// screen coordinates, y growing downwards.
namespace PanelResizeGeometry {

enum class Handle { Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

inline constexpr double cornerSize = 32;
inline constexpr double edgeThickness = 14;
// How far an edge strip reaches beyond the content's border.
inline constexpr double edgeOverhang = 8;

// maskRadius: the radius of the rounded outline the window is cut to when no
// compositor draws its corners, 0 when it is not cut. Outside the outline a
// press reaches the window behind, so a cut window's corner triangles grow
// inwards until the part inside the outline is as large as a whole triangle,
// and only that part takes the pointer.

// The length of a corner triangle's legs.
double cornerLeg(double maskRadius);
// The handle's square or strip inside a panel of size content.
QRectF handleFrame(Handle handle, QSizeF content, double maskRadius = 0);
// The handle a panel-local point hits: an edge strip anywhere inside it, a
// corner only inside its triangle (the right angle at the panel's corner)
// and the outline; nullopt where the point reaches the content.
std::optional<Handle> handleAt(QPointF point, QSizeF content, double maskRadius = 0);

struct Drag {
    Handle handle;
    QRectF startFrame; // the window frame at the press
    QPointF delta; // pointer movement since the press
    bool symmetric; // Alt: resize about the centre at the press
    bool keepAspect; // Shift (corners only): keep the frame's proportions
    QSizeF minimumSize;
    QSizeF maximumSize;
};
// The frame for the drag; the maximum size wins over the minimum.
QRectF draggedFrame(const Drag& drag);

// The frame of a panel that moved to a screen with this available
// geometry: shrunk to it on each overflowing axis, then pulled inside.
QRectF fittedToScreen(const QRectF& frame, const QRectF& visible);

} // namespace PanelResizeGeometry
