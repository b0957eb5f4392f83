/*
 * Turns a bitmap, a loaded image object or encoded image data into two square PNGs. Each input is
 * first brought to a bitmap, then drawn once for each size.
 */
#include "Recognition/Links/SquareRenditions.h"

#include "Recognition/Links/BitmapDecoding.h"

#include <QPainter>

#include <algorithm>

QImage renderSquareBitmap(const QImage& source, double side)
{
    const int w = source.width();
    const int h = source.height();
    // Also keeps the divisions below from dividing by zero.
    if (w <= 0 || h <= 0)
        return source;
    // The larger ratio makes the shorter side fill the square. For 800 x 400 and side 80 the
    // ratios are 0.1 and 0.2, so the image is drawn 160 x 80 from x = -40, losing 40 pixels at
    // each end.
    const double scale = std::max(side / w, side / h);
    const int pixels = int(side);
    QImage rendition(pixels, pixels, QImage::Format_RGBA8888);
    if (rendition.isNull())
        return source;
    rendition.fill(Qt::transparent);
    const QSizeF drawn(w * scale, h * scale);
    const QPointF origin((side - drawn.width()) * 0.5, (side - drawn.height()) * 0.5);
    QPainter painter(&rendition);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(origin, drawn), source, QRectF(0, 0, w, h));
    // Ended before the return, so that no painter is still active on the image handed back.
    painter.end();
    return rendition;
}

ImagePair squarePNGPair(const QImage& bitmap, double thumbnailSide, double previewSide)
{
    return ImagePair{pngData(renderSquareBitmap(bitmap, thumbnailSide)), pngData(renderSquareBitmap(bitmap, previewSide))};
}

ImagePair squarePNGPairFromImage(
    const std::optional<QList<ItemProvider::Representation>>& image, double thumbnailSide, double previewSide)
{
    if (!image || image->isEmpty() || !image->first().bitmap)
        return {};
    return squarePNGPair(*image->first().bitmap, thumbnailSide, previewSide);
}

ImagePair squarePNGPairFromData(const std::optional<QByteArray>& data, double thumbnailSide, double previewSide)
{
    if (!data)
        return {};
    const auto bitmap = decodeBitmap(*data);
    if (!bitmap)
        return {};
    return squarePNGPair(*bitmap, thumbnailSide, previewSide);
}
