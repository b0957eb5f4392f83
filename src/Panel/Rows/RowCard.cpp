#include "Panel/Rows/RowCard.h"

#include "Look/SharedLook.h"

#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>
#include <functional>

namespace {

QPixmap cachedPicture(const QString& kind, QSize size, qreal radius, const QColor& color, qreal dpr,
    const std::function<void(QPainter&, const QRectF&)>& draw)
{
    // Whole numbers only: formatting a floating-point number costs more than the rest.
    const QString key = QStringLiteral("rowcard:") + kind + u':' + QString::number(size.width()) + u'x'
        + QString::number(size.height()) + u':' + QString::number(qRound(radius * 64)) + u':'
        + QString::number(color.rgba(), 16) + u':' + QString::number(qRound(dpr * 1000));
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter shape(&image);
        shape.setRenderHint(QPainter::Antialiasing);
        draw(shape, QRectF(QPointF(0, 0), QSizeF(size)));
        shape.end();
        picture = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

// Where the card's picture differs from its middle: the squares at its
// corners, whose arcs lie within the radius and the edge's pixel beyond it.
// None when the card is too small to have a middle, or on a fractional
// scale, where a part of a picture could land a pixel off the whole.
int cornerSide(QSize size, qreal radius, qreal dpr)
{
    const int side = int(std::ceil(radius)) + 1;
    if (dpr != std::round(dpr) || size.width() <= 2 * side || size.height() <= 2 * side)
        return 0;
    return side;
}

void copyParts(QPainter& painter, const QPixmap& picture, std::initializer_list<QRect> parts)
{
    const qreal dpr = picture.devicePixelRatio();
    for (const QRect& part : parts)
        painter.drawPixmap(part, picture, QRectF(QPointF(part.topLeft()) * dpr, QSizeF(part.size()) * dpr));
}

} // namespace

namespace RowCard {

void paintFill(QPainter& painter, QSize size, qreal radius, const QColor& fill)
{
    if (fill.alpha() == 0 || size.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QPixmap picture =
        cachedPicture(QStringLiteral("fill"), size, radius, fill, dpr, [&](QPainter& shape, const QRectF& card) {
            QPainterPath path;
            path.addRoundedRect(card, radius, radius);
            shape.fillPath(path, fill);
        });
    const int side = cornerSide(size, radius, dpr);
    if (side == 0) {
        painter.drawPixmap(QPointF(0, 0), picture);
        return;
    }
    // Between its corners the picture is the fill colour itself: filled as
    // such, which reads no picture, and blended the same.
    const int w = size.width();
    const int h = size.height();
    SharedLook::fillInBands(painter,
        QRegion(0, side, w, h - 2 * side) + QRegion(side, 0, w - 2 * side, side)
            + QRegion(side, h - side, w - 2 * side, side),
        fill);
    copyParts(painter, picture,
        {QRect(0, 0, side, side), QRect(w - side, 0, side, side), QRect(0, h - side, side, side),
            QRect(w - side, h - side, side, side)});
}

void paintBorder(QPainter& painter, QSize size, qreal radius, const QColor& border)
{
    if (size.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QPixmap picture =
        cachedPicture(QStringLiteral("edge"), size, radius, border, dpr, [&](QPainter& shape, const QRectF& card) {
            shape.setPen(QPen(border, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            shape.setBrush(Qt::NoBrush);
            shape.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        });
    const int side = cornerSide(size, radius, dpr);
    if (side == 0) {
        painter.drawPixmap(QPointF(0, 0), picture);
        return;
    }
    // The edge's picture is clear inside its strips along the four sides:
    // only they are blended.
    const int w = size.width();
    const int h = size.height();
    copyParts(painter, picture,
        {QRect(0, 0, w, side), QRect(0, h - side, w, side), QRect(0, side, side, h - 2 * side),
            QRect(w - side, side, side, h - 2 * side)});
}

} // namespace RowCard
