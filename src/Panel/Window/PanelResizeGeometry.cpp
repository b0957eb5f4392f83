/*
 * Pure arithmetic on frames and points, with no window and no stored state. Hit testing and handle
 * placement share handleFrame, so a handle's area and the points it answers to stay in step. A
 * drag is worked out from the frame at the press and the whole pointer movement since: proportions
 * first, then size, limits and at last the origin.
 */
#include "Panel/Window/PanelResizeGeometry.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace PanelResizeGeometry {

namespace {
bool movesLeft(Handle h)
{
    return h == Handle::Left || h == Handle::TopLeft || h == Handle::BottomLeft;
}
bool movesRight(Handle h)
{
    return h == Handle::Right || h == Handle::TopRight || h == Handle::BottomRight;
}
bool movesTop(Handle h)
{
    return h == Handle::Top || h == Handle::TopLeft || h == Handle::TopRight;
}
bool movesBottom(Handle h)
{
    return h == Handle::Bottom || h == Handle::BottomLeft || h == Handle::BottomRight;
}
bool isCorner(Handle h)
{
    return (movesLeft(h) || movesRight(h)) && (movesTop(h) || movesBottom(h));
}

// The maximum is applied last, so a minimum above it still gives a defined result, which
// std::clamp would not.
double limited(double value, double minimum, double maximum)
{
    if (value <= minimum)
        value = minimum;
    if (value > maximum)
        value = maximum;
    return value;
}

// The triangle of a corner square of side s, right angle at the panel's corner.
QPolygonF triangle(Handle corner, double s)
{
    switch (corner) {
    case Handle::TopLeft:
        return QPolygonF({{0, 0}, {0, s}, {s, 0}});
    case Handle::TopRight:
        return QPolygonF({{s, 0}, {0, 0}, {s, s}});
    case Handle::BottomLeft:
        return QPolygonF({{0, s}, {0, 0}, {s, s}});
    default:
        return QPolygonF({{s, s}, {s, 0}, {0, s}});
    }
}

// Whether a panel-local point lies inside the rounded outline (always, for no outline).
bool insideOutline(QPointF p, QSizeF content, double r)
{
    if (r <= 0)
        return true;
    // The nearest point of the rectangle inset by r on all sides; the outline is whatever lies
    // within r of it. For r = 10 the point (1, 1) is measured from (10, 10), about 12.7 away and
    // so outside, while (4, 4) is about 8.5 away and inside.
    const double cx = std::max(r, std::min(p.x(), content.width() - r));
    const double cy = std::max(r, std::min(p.y(), content.height() - r));
    return std::hypot(p.x() - cx, p.y() - cy) <= r;
}

// The pointer movement that leads while the proportions are kept.
QPointF aspectDelta(Handle corner, QPointF d, QSizeF start)
{
    // The axis with the larger movement relative to the proportions leads and the other is derived
    // from it. For a 400 by 200 frame, ratio 2, a bottom-right movement of (40, 10) becomes (40,
    // 20), and (10, 30) becomes (60, 30). The starting width and height must not be zero.
    const double ratio = start.width() / start.height();
    // Growing to the right goes with growing downwards at top-left and
    // bottom-right; with growing upwards at the other two.
    const double sign = (corner == Handle::TopLeft || corner == Handle::BottomRight) ? 1 : -1;
    if (std::abs(d.x()) / ratio > std::abs(d.y()))
        return {d.x(), sign * d.x() / ratio};
    return {sign * d.y() * ratio, d.y()};
}
} // namespace

double cornerLeg(double maskRadius)
{
    // The outline cuts r² (1 − π/4) from each corner of the triangle.
    const double cut = maskRadius * maskRadius * (1 - std::numbers::pi / 4);
    // Solves leg² / 2 − cut = cornerSize² / 2 for the leg. Radius 0 gives 32; radius 16 cuts about
    // 54.9 and gives about 33.7.
    return std::sqrt(cornerSize * cornerSize + 2 * cut);
}

QRectF handleFrame(Handle handle, QSizeF content, double maskRadius)
{
    const double w = content.width();
    const double h = content.height();
    const double c = cornerSize;
    const double l = cornerLeg(maskRadius);
    const double t = edgeThickness;
    const double o = edgeOverhang;
    switch (handle) {
    // Strips run between the fixed corner squares whatever the radius, and lie partly outside the
    // panel: the top one spans −8 to 6 in y, the bottom one h − 6 to h + 8.
    case Handle::Top:
        return {c, -o, w - 2 * c, t};
    case Handle::Bottom:
        return {c, h - (t - o), w - 2 * c, t};
    case Handle::Left:
        return {-o, c, t, h - 2 * c};
    case Handle::Right:
        return {w - (t - o), c, t, h - 2 * c};
    case Handle::TopLeft:
        return {0, 0, l, l};
    case Handle::TopRight:
        return {w - l, 0, l, l};
    case Handle::BottomLeft:
        return {0, h - l, l, l};
    case Handle::BottomRight:
        return {w - l, h - l, l, l};
    }
    return {};
}

std::optional<Handle> handleAt(QPointF point, QSizeF content, double maskRadius)
{
    if (!insideOutline(point, content, maskRadius))
        return std::nullopt;
    for (const Handle corner : {Handle::BottomRight, Handle::BottomLeft, Handle::TopRight, Handle::TopLeft}) {
        const QRectF square = handleFrame(corner, content, maskRadius);
        if (!square.contains(point))
            continue;
        // A miss here can still hit an edge. With radius 16 the point (33, 3) lies in the top-left
        // square of about 33.7 but beyond its slanted side, and goes on to the top strip, which
        // begins at x = 32.
        if (triangle(corner, square.width()).containsPoint(point - square.topLeft(), Qt::WindingFill))
            return corner;
        // Only a grown triangle's square reaches the edge strips.
        if (maskRadius <= 0)
            return std::nullopt;
    }
    for (const Handle edge : {Handle::Top, Handle::Bottom, Handle::Left, Handle::Right}) {
        if (handleFrame(edge, content).contains(point))
            return edge;
    }
    return std::nullopt;
}

QRectF draggedFrame(const Drag& drag)
{
    const QRectF& f = drag.startFrame;
    // When resizing about the centre both opposite sides move, so 10 pixels of pointer movement
    // change the size by 20.
    const double k = drag.symmetric ? 2 : 1;
    const QPointF d = drag.keepAspect && isCorner(drag.handle) ? aspectDelta(drag.handle, drag.delta, f.size()) : drag.delta;
    double w = f.width();
    double h = f.height();
    if (movesLeft(drag.handle))
        w -= k * d.x();
    if (movesRight(drag.handle))
        w += k * d.x();
    if (movesTop(drag.handle))
        h -= k * d.y();
    if (movesBottom(drag.handle))
        h += k * d.y();
    // Limits come before the origin, so the side opposite the handle stays put when one takes
    // effect. Dragging the left edge of a frame from 100 to 500 by 60 with a minimum width of 360
    // gives x = 140, not 160.
    w = limited(w, drag.minimumSize.width(), drag.maximumSize.width());
    h = limited(h, drag.minimumSize.height(), drag.maximumSize.height());

    const bool horizontal = movesLeft(drag.handle) || movesRight(drag.handle);
    const bool vertical = movesTop(drag.handle) || movesBottom(drag.handle);
    double x = f.x();
    double y = f.y();
    if (drag.symmetric) {
        if (horizontal)
            x = f.center().x() - w / 2;
        if (vertical)
            y = f.center().y() - h / 2;
    } else {
        if (movesLeft(drag.handle))
            x = f.right() - w;
        if (movesTop(drag.handle))
            y = f.bottom() - h;
    }
    return {x, y, w, h};
}

QRectF fittedToScreen(const QRectF& frame, const QRectF& visible)
{
    // A frame that fits in both dimensions comes back unchanged, position included.
    if (frame.width() <= visible.width() && frame.height() <= visible.height())
        return frame;
    const double w = std::min(frame.width(), visible.width());
    const double h = std::min(frame.height(), visible.height());
    double x = frame.width() > visible.width() ? visible.left() : frame.x();
    double y = frame.height() > visible.height() ? visible.top() : frame.y();
    // The size is already limited, so the far bound never falls below the near one. On a 1280 by
    // 720 screen at the origin, a 1400 by 500 frame at (50, 400) becomes 1280 by 500 at (0, 220).
    x = std::max(visible.left(), std::min(visible.right() - w, x));
    y = std::max(visible.top(), std::min(visible.bottom() - h, y));
    return {x, y, w, h};
}

} // namespace PanelResizeGeometry
