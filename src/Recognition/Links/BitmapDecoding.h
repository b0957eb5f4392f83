#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Decodes downloaded image bytes into a bitmap. Vector formats are not
// bitmaps and give nothing; so does an image whose header declares more
// than maxImagePixels, which is never decoded.
inline constexpr qint64 maxImagePixels = 40'000'000;
std::optional<QImage> decodeBitmap(const QByteArray& data);
