#include "Panel/Rows/RowImageCache.h"

#include <QApplication>
#include <QPainter>

RowImageCache::RowImageCache(qsizetype maxBytes)
    : images_(maxBytes)
{
}

QImage RowImageCache::image(const QUuid& item, const RowContent& content, qreal width, QSize pixels, qreal dpr)
{
    const Key key{item, pixels, dpr};
    // The rows' texts take the application's font.
    const QFont font = QApplication::font();
    if (const Kept* kept = images_.object(key);
        kept && kept->width == width && kept->font == font && kept->content == content)
        return kept->image;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    content.paint(painter, width);
    painter.end();
    images_.insert(key, new Kept{content, width, font, image}, image.sizeInBytes());
    return image;
}

void RowImageCache::clear()
{
    images_.clear();
}
