/*
 * Encodes an image as PNG in memory; a null image or a failed write gives nullopt, not partial
 * bytes.
 */
#include "Platform/Core/PngData.h"

#include <QBuffer>
#include <QImageWriter>

std::optional<QByteArray> pngData(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::nullopt;
    return png;
}
