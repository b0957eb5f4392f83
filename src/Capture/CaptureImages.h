#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// The image functions of capture: one stored form (PNG), small thumbnails
// for rows and tiles, and a content hash that recognises a repeated picture.
// Stateless; callable from any thread.
namespace CaptureImages {

// The largest picture capture decodes: more than a 50-megapixel camera's
// (8688 × 5792), far less than a decompression bomb (30000 × 30000).
inline constexpr qint64 maxImagePixels = 64'000'000;
// What a decoder may allocate for such a picture, in megabytes: eight bytes
// a pixel, for pictures with 16-bit channels.
inline constexpr int imageAllocationLimitMB = int(maxImagePixels * 8 / (1024 * 1024)) + 1;

struct DecodedImage {
    // Null when the bytes are no picture or it was refused.
    QImage image;
    // The size of a picture of more than maxImagePixels, refused unread.
    std::optional<QSize> refusedSize;
};
// Decodes the bytes within the limits above; with fitSide, scaled down on
// reading to fit a square of that many pixels (never enlarged).
DecodedImage decodeImage(const QByteArray& bytes, std::optional<int> fitSide = std::nullopt);

// The bytes to store: PNG when they decode and re-encode, else as given.
// Bytes that already are a PNG are stored as given: re-encoding a large
// screenshot costs hundreds of milliseconds and yields the same pixels.
QByteArray storagePNGData(const QByteArray& bytes);
// Whether the bytes begin with the PNG signature.
bool isPNG(const QByteArray& bytes);
// PNG of the image scaled to fit a square of 2 × size pixels (small images
// are enlarged); nothing when the bytes are no image or a side would be
// under one pixel. Large pictures are decoded scaled.
std::optional<QByteArray> makeImageThumbnail(const QByteArray& bytes, int size);
// The same for an image already decoded.
std::optional<QByteArray> makeImageThumbnail(const QImage& image, int size);
// SHA-256 as 64 lower-case hexadecimal digits.
QString sha256Hex(const QByteArray& bytes);

} // namespace CaptureImages
