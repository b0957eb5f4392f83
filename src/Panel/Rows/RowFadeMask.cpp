/*
 * Erases up to two areas of an image, the badge strip and then the corner ellipse, each filled
 * with a gradient whose alpha says how much of the content goes.
 */
#include "Panel/Rows/RowFadeMask.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr qreal glyphFadeHalfHeight = 40;

} // namespace

void RowFadeMask::apply(QImage& image) const
{
    if (isEmpty())
        return;
    const QSizeF size = image.deviceIndependentSize();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setPen(Qt::NoPen);

    if (badgeFadeWidth > 0 && badgeFadeOpacity > 0) {
        // With a width of 300 and a fade of 50, the strip starts at 250 and erases at full
        // strength from 267.5 on.
        const QRectF strip(size.width() - badgeFadeWidth, 0, badgeFadeWidth, size.height());
        QLinearGradient gradient(strip.topLeft(), strip.topRight());
        gradient.setColorAt(0, QColor(255, 255, 255, 0));
        gradient.setColorAt(0.2, QColor(255, 255, 255, 140));
        gradient.setColorAt(0.35, Qt::white);
        gradient.setColorAt(1, Qt::white);
        painter.setOpacity(badgeFadeOpacity);
        painter.fillRect(strip, gradient);
        // Otherwise the badge's opacity would weaken the corner fade too.
        painter.setOpacity(1);
    }

    if (trailingReserve > 0) {
        // A circle of radius 40 at the corner, stretched to R across.
        painter.save();
        painter.translate(size.width(), 0);
        // A reserve of 60 scales x by 1.5, so the ellipse reaches 60 along the top and still 40
        // down.
        painter.scale(trailingReserve / glyphFadeHalfHeight, 1);
        QRadialGradient gradient(QPointF(0, 0), glyphFadeHalfHeight);
        gradient.setColorAt(0, Qt::white);
        // At that reserve, full erasing reaches 36 from the corner when pinned and 27 when not.
        gradient.setColorAt(pinned ? 0.6 : 0.45, Qt::white);
        if (!pinned)
            gradient.setColorAt(0.8, QColor(255, 255, 255, 204));
        gradient.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(gradient);
        painter.drawEllipse(QPointF(0, 0), glyphFadeHalfHeight, glyphFadeHalfHeight);
        painter.restore();
    }
}
