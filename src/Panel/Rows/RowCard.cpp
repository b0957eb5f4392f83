/*
 * Draws a card's fill and edge from ready-made pixmaps. Both paint methods pass their shape to
 * paintCached, which tries the row's own kept picture first, then the process's pixmap cache, and
 * rasterizes only when both miss. The kept pixmap stays usable after the cache drops its entry.
 */
#include "Panel/Rows/RowCard.h"

#include <QPainterPath>
#include <QPixmapCache>

#include <functional>

namespace {

void paintCached(QPainter& painter, RowCard::Picture& kept, const QString& kind, QSize size, qreal radius,
    const QColor& color, const std::function<void(QPainter&, const QRectF&)>& draw)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    if (kept.pixmap.isNull() || kept.size != size || kept.radius != radius || kept.color != color.rgba()
        || kept.dpr != dpr) {
        // Whole numbers only: formatting a floating-point number costs more than the rest.
        const QString key = QStringLiteral("rowcard:") + kind + u':' + QString::number(size.width()) + u'x'
            + QString::number(size.height()) + u':' + QString::number(qRound(radius * 64)) + u':'
            + QString::number(color.rgba(), 16) + u':' + QString::number(qRound(dpr * 1000));
        QPixmap picture;
        if (!QPixmapCache::find(key, &picture)) {
            // A 300 by 40 card at scale 2 gets 600 by 80 pixels, while draw still works in the 300
            // by 40 coordinates.
            QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            QPainter shape(&image);
            shape.setRenderHint(QPainter::Antialiasing);
            draw(shape, QRectF(QPointF(0, 0), QSizeF(size)));
            // The painter has to let go of the image before it is moved into the pixmap.
            shape.end();
            picture = QPixmap::fromImage(std::move(image));
            QPixmapCache::insert(key, picture);
        }
        kept = {size, radius, color.rgba(), dpr, picture};
    }
    painter.drawPixmap(QPointF(0, 0), kept.pixmap);
}

} // namespace

void RowCard::paintFill(QPainter& painter, QSize size, qreal radius, const QColor& fill)
{
    if (fill.alpha() == 0 || size.isEmpty())
        return;
    paintCached(painter, fill_, QStringLiteral("fill"), size, radius, fill, [&](QPainter& shape, const QRectF& card) {
        QPainterPath path;
        path.addRoundedRect(card, radius, radius);
        shape.fillPath(path, fill);
    });
}

void RowCard::paintBorder(QPainter& painter, QSize size, qreal radius, const QColor& border)
{
    if (size.isEmpty())
        return;
    paintCached(painter, edge_, QStringLiteral("edge"), size, radius, border, [&](QPainter& shape, const QRectF& card) {
        shape.setPen(QPen(border, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        shape.setBrush(Qt::NoBrush);
        // A one-pixel line is centred on its path, so the inset of 0.5 makes it cover the
        // outermost pixel exactly, and the smaller radius keeps its outer curve on that of the
        // fill.
        shape.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    });
}
