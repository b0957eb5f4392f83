#pragma once

#include <QPainter>
#include <QRectF>
#include <QSizeF>

// The small play circle in the lower right corner of a video's thumbnail.
// The thumbnail is fitted into a square slot and centred there, so the badge
// sits at the corner of the picture itself, not of the slot.
namespace VideoPlayBadge {

struct Layout {
    QRectF fitted; // the picture inside the slot
    QRectF circle; // the badge's dark circle
    qreal symbolSize; // the side of the play symbol
    qreal symbolShift; // how far the symbol sits right of the circle's centre
};

// In the slot's own coordinates (the slot's top-left corner at 0, 0). An
// image size without width or height fills the slot.
Layout layout(qreal slot, const QSizeF& imageSize);

// Draws the badge over a picture of imageSize fitted into slot.
void paint(QPainter& painter, const QRectF& slot, const QSizeF& imageSize);

} // namespace VideoPlayBadge
