#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

#include <array>

// The shading that sets a thumbnail off the panel: two shadows of the
// picture's own shape in the primary colour, the second cast by the picture
// together with the first. In the dark appearance they draw an unblurred
// hairline edge on every side, in the light a thin lower edge and a soft halo.
namespace ThumbnailBorder {

struct Shadow {
    qreal opacity = 0;
    qreal radius = 0; // blur radius in points
    QPointF offset;
};
std::array<Shadow, 2> shadows(bool dark);

// How far the shading reaches beyond the picture, in points.
qreal reach(bool dark);

// The picture (any device pixel ratio, transparent outside its shape) with
// its shading under it, on a canvas grown by reach() on every side.
QImage apply(const QImage& picture, const QColor& primary, bool dark);

} // namespace ThumbnailBorder
