/*
 * Decodes, scales, encodes and hashes pictures held as bytes. The byte-based functions go through
 * decodeImage, which applies the size limits, so a refused picture reaches them as a null image,
 * just like unreadable bytes.
 */
#include "Capture/CaptureImages.h"

#include "Platform/Core/PngData.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>

#include <algorithm>

namespace CaptureImages {

bool isPNG(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
}

DecodedImage decodeImage(const QByteArray& bytes, std::optional<int> fitSide)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(imageAllocationLimitMB);
    // The header tells the size: a picture too large is refused unread.
    const QSize size = reader.size();
    // The product is taken in 64 bits: 100000 × 100000 would overflow an int and could slip under
    // the limit. When the header gives no size, only the allocation limit bounds the read.
    if (size.isValid() && qint64(size.width()) * size.height() > maxImagePixels)
        return {QImage(), size};
    if (fitSide && size.isValid() && std::max(size.width(), size.height()) > *fitSide) {
        const QSize scaled = size.scaled(*fitSide, *fitSide, Qt::KeepAspectRatio);
        // A very flat picture can round to an empty size: 1000 × 4 fitted to 80 gives 80 × 0. It
        // is then read at full size.
        if (!scaled.isEmpty())
            reader.setScaledSize(scaled);
    }
    return {reader.read(), std::nullopt};
}

QByteArray storagePNGData(const QByteArray& bytes)
{
    if (isPNG(bytes) && !decodeImage(bytes).image.isNull())
        return bytes;
    const QImage image = decodeImage(bytes).image;
    if (image.isNull())
        return bytes;
    return ::pngData(image).value_or(bytes);
}

std::optional<QByteArray> makeImageThumbnail(const QByteArray& bytes, int size)
{
    return makeImageThumbnail(decodeImage(bytes, 2 * size).image, size);
}

std::optional<QByteArray> makeImageThumbnail(const QImage& image, int size)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || size <= 0)
        return std::nullopt;
    const double side = 2.0 * size;
    // The smaller ratio keeps both sides inside the square. For size 40, a 20 × 10 picture gets
    // scale 4 and becomes 80 × 40.
    const double scale = std::min(side / image.width(), side / image.height());
    const int width = static_cast<int>(image.width() * scale);
    const int height = static_cast<int>(image.height() * scale);
    if (width < 1 || height < 1)
        return std::nullopt;
    // Scaled first, then given its alpha channel: converting a large source
    // costs more than the scaling itself.
    const QImage thumbnail =
        image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    return ::pngData(thumbnail);
}

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace CaptureImages
