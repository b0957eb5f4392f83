#include "Panel/Window/PreviewPlacement.h"

namespace PreviewPlacement {

QRectF frameFor(QSizeF windowSize, const QRectF& anchor, const std::optional<QRectF>& visible)
{
    const double w = windowSize.width();
    const double h = windowSize.height();
    const double rightEdge = visible ? visible->right() : 0;
    double x = anchor.right() + gap - padding;
    if (x + w - padding > rightEdge) {
        // Left of the anchor when the card fits there, or when it fits on
        // neither side but the left has more room. It is never slid over the
        // anchor: that is the row the pointer rests on.
        const double left = anchor.left() - gap - w + padding;
        if (!visible || left + padding >= visible->left() || anchor.left() - visible->left() > rightEdge - anchor.right())
            x = left;
    }
    double y = anchor.center().y() - h / 2;
    if (visible) {
        if (y < visible->top())
            y = visible->top() + verticalMargin;
        if (y + h > visible->bottom())
            y = visible->bottom() - h - verticalMargin;
    }
    return {x, y, w, h};
}

} // namespace PreviewPlacement
