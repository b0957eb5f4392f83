/*
 * Works out where a play badge sits on a picture fitted into a square slot, and paints it there.
 * layout() does the geometry in slot coordinates, and paint() moves the result to the slot's
 * position and draws the circle, then the symbol on top.
 */
#include "Panel/Rows/VideoPlayBadge.h"

#include "Platform/Shell/Symbols.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal badgeShare = 0.4;
constexpr qreal smallestCircle = 11;
constexpr qreal padding = 1.5;
constexpr qreal symbolShare = 0.5;
constexpr qreal symbolNudge = 0.03;
constexpr qreal circleOpacity = 0.6;

} // namespace

namespace VideoPlayBadge {

Layout layout(qreal slot, const QSizeF& imageSize)
{
    QSizeF fitted(slot, slot);
    if (imageSize.width() > 0 && imageSize.height() > 0) {
        // The smaller ratio keeps the whole picture inside the slot: 1600 x 900 in a slot of 40
        // becomes 40 x 22.5, starting at y 8.75.
        const qreal k = std::min(slot / imageSize.width(), slot / imageSize.height());
        fitted = imageSize * k;
    }
    Layout result;
    result.fitted = QRectF(QPointF((slot - fitted.width()) / 2, (slot - fitted.height()) / 2), fitted);
    // The size follows the slot, not the picture: 40 gives 16, while 20 would give 8 and is raised
    // to 11.
    const qreal d = std::max<qreal>(std::round(slot * badgeShare), smallestCircle);
    const QPointF corner = result.fitted.bottomRight() - QPointF(padding, padding);
    result.circle = QRectF(corner - QPointF(d, d), QSizeF(d, d));
    result.symbolSize = d * symbolShare;
    result.symbolShift = d * symbolNudge;
    return result;
}

void paint(QPainter& painter, const QRectF& slot, const QSizeF& imageSize)
{
    // Only the width is passed on, so the slot is taken to be square.
    const Layout badge = layout(slot.width(), imageSize);
    const QRectF circle = badge.circle.translated(slot.topLeft());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The symbol is scaled down from a larger pixmap, which needs smooth sampling.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, float(circleOpacity)));
    painter.drawEllipse(circle);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // Drawn from a larger rendering so the half-point symbol stays crisp.
    const int pixels = int(std::ceil(badge.symbolSize * 2));
    const QPixmap symbol = Symbols::pixmap(QStringLiteral("play.fill"), pixels, Qt::white, dpr);
    QRectF target(QPointF(), QSizeF(badge.symbolSize, badge.symbolSize));
    target.moveCenter(circle.center() + QPointF(badge.symbolShift, 0));
    painter.drawPixmap(target, symbol, QRectF(symbol.rect()));
    painter.restore();
}

} // namespace VideoPlayBadge
