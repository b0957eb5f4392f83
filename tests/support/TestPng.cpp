/*
 * Encodes a single-colour image as PNG; if encoding fails the result is an empty array.
 */
#include "support/TestPng.h"

#include "Platform/Core/PngData.h"

QByteArray testPng(int width, int height, QColor color, QImage::Format format)
{
    QImage image(width, height, format);
    image.fill(color);
    return pngData(image).value_or(QByteArray());
}
