#include "Panel/Window/PreviewPlacement.h"

namespace PreviewPlacement {

QRectF frameFor(QSizeF windowSize, const QRectF& anchor, const std::optional<QRectF>& visible)
{
    const double w = windowSize.width();
    const double h = windowSize.height();
    const double rightEdge = visible ? visible->right() : 0;
    double x = anchor.right() + gap - padding;
    if (x + w - padding > rightEdge)
        x = anchor.left() - gap - w + padding;
    double y = anchor.center().y() - h / 2;
    if (visible) {
        // The card (not its transparent padding) stays on the screen also
        // on the left side.
        if (x + padding < visible->left())
            x = visible->left() - padding;
        if (y < visible->top())
            y = visible->top() + verticalMargin;
        if (y + h > visible->bottom())
            y = visible->bottom() - h - verticalMargin;
    }
    return {x, y, w, h};
}

} // namespace PreviewPlacement
