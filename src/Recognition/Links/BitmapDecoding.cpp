/*
 * Decodes through QImageReader, testing the format and the declared size before any pixels are
 * read, and the real size afterwards.
 */
#include "Recognition/Links/BitmapDecoding.h"

#include <QBuffer>
#include <QImageReader>

std::optional<QImage> decodeBitmap(const QByteArray& data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.isEmpty() || format.startsWith("svg"))
        return std::nullopt;
    const QSize declared = reader.size();
    // Some formats declare no size, so the check is repeated on the decoded image. Widening to 64
    // bits keeps the product from overflowing.
    if (declared.isValid() && qint64(declared.width()) * declared.height() > maxImagePixels)
        return std::nullopt;
    // Room for the largest image allowed above, as 32-bit pixels.
    reader.setAllocationLimit(int(maxImagePixels * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > maxImagePixels)
        return std::nullopt;
    return image;
}
