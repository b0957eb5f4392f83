#pragma once

#include "Platform/Network/LinkPresentation.h"
#include "Platform/Core/PngData.h"
#include "Recognition/Links/ImagePair.h"

#include <QByteArray>
#include <QImage>

#include <optional>

inline constexpr double thumbnailSide = 80;
inline constexpr double previewSide = 400;

// source scaled to cover a side x side square, centred, the overflow of the
// longer side cut off equally on both ends. A source without pixels, or a
// canvas that cannot be made, gives back the source itself.
QImage renderSquareBitmap(const QImage& source, double side);

// The thumbnail and preview renditions of a bitmap, each encoded as PNG.
ImagePair squarePNGPair(const QImage& bitmap, double thumbnailSide, double previewSide);

// From a loaded image object: the renditions of its first representation
// when that is a bitmap, else an empty pair.
ImagePair squarePNGPairFromImage(
    const std::optional<QList<ItemProvider::Representation>>& image, double thumbnailSide, double previewSide);

// From loaded image data: the renditions when the data decodes to a
// bitmap, else an empty pair.
ImagePair squarePNGPairFromData(const std::optional<QByteArray>& data, double thumbnailSide, double previewSide);
