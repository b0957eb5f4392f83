/*
 * Keeps painted row images and measured heights in two caches. A lookup goes by a small key first,
 * then compares the kept content and font (and an image's width) with the present ones; on a
 * mismatch the result is made anew and replaces the entry under that key.
 */
#include "Panel/Rows/RowImageCache.h"

#include <QApplication>
#include <QPainter>

RowImageCache::RowImageCache(qsizetype maxBytes)
    : images_(maxBytes)
{
}

namespace {

// The smallest rectangle outside which every pixel of the image is clear.
QRect inkedPart(const QImage& image)
{
    // The bounds start inverted, so the first inked pixel sets all four, and a bottom still at -1
    // means the image is wholly clear.
    int top = image.height();
    int bottom = -1;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            top = std::min(top, y);
            // Rows are visited downwards, so the latest inked one is the lowest.
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

RowImageCache::Painted RowImageCache::image(
    const QUuid& item, const RowContent& content, qreal width, QSize pixels, qreal dpr)
{
    const Key key{item, pixels, dpr};
    // The rows' texts take the application's font.
    const QFont font = QApplication::font();
    if (const Kept* kept = images_.object(key);
        kept && kept->width == width && kept->font == font && kept->content == content)
        return kept->painted;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    content.paint(painter, width);
    // Painting ends before the pixels are scanned and the image is copied into the cache.
    painter.end();
    const Painted painted{image, inkedPart(image)};
    // The cost is the image's bytes. QCache deletes an entry at once if it costs more than the
    // whole cap, so the local copy is returned, not the kept one.
    images_.insert(key, new Kept{content, width, font, painted}, image.sizeInBytes());
    return painted;
}

namespace {

// Pictures never change a row's height: a kept height's content holds none,
// so that it keeps alive no picture the image caches have let go.
RowContent withoutPictures(const RowContent& content)
{
    RowContent measured = content;
    measured.preview.image = QImage();
    measured.linkThumbnail.reset();
    return measured;
}

} // namespace

int RowImageCache::height(const QUuid& item, const RowContent& content, int width)
{
    const HeightKey key{item, width};
    const QFont font = QApplication::font();
    RowContent measured = withoutPictures(content);
    // The stripped content is compared, so a thumbnail that arrives later still finds the height
    // measured without it.
    if (const KeptHeight* kept = heights_.object(key); kept && kept->font == font && kept->content == measured)
        return kept->height;
    const int height = content.height(width);
    // Each height has the default cost of 1, which makes the cap a number of entries.
    heights_.insert(key, new KeptHeight{std::move(measured), font, height});
    return height;
}

void RowImageCache::clear()
{
    images_.clear();
    heights_.clear();
}
