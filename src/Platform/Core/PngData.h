#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// The PNG encoding of an image, or nothing when it cannot be encoded.
std::optional<QByteArray> pngData(const QImage& image);
