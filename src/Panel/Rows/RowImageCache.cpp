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
    if (const KeptHeight* kept = heights_.object(key); kept && kept->font == font && kept->content == measured)
        return kept->height;
    const int height = content.height(width);
    heights_.insert(key, new KeptHeight{std::move(measured), font, height});
    return height;
}

void RowImageCache::clear()
{
    images_.clear();
    heights_.clear();
}
