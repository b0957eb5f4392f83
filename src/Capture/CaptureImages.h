#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// The image functions of capture: one stored form (PNG), small thumbnails
// for rows and tiles, and a content hash that recognises a repeated picture.
// Stateless; callable from any thread.
namespace CaptureImages {

// The bytes to store: PNG when they decode and re-encode, else as given.
// Bytes that already are a PNG are stored as given: re-encoding a large
// screenshot costs hundreds of milliseconds and yields the same pixels.
QByteArray storagePNGData(const QByteArray& bytes);
// Whether the bytes begin with the PNG signature.
bool isPNG(const QByteArray& bytes);
// PNG of the image scaled to fit a square of 2 × size pixels (small images
// are enlarged); nothing when the bytes are no image or a side would be
// under one pixel.
std::optional<QByteArray> makeImageThumbnail(const QByteArray& bytes, int size);
// The same for an image already decoded.
std::optional<QByteArray> makeImageThumbnail(const QImage& image, int size);
// SHA-256 as 64 lower-case hexadecimal digits.
QString sha256Hex(const QByteArray& bytes);

} // namespace CaptureImages
