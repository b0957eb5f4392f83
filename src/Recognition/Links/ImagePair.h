#pragma once

#include <QByteArray>

#include <optional>

// The two PNG renditions of one link image: an 80 px square thumbnail and a
// 400 px square preview. A pair without a thumbnail counts as no image.
struct ImagePair {
    std::optional<QByteArray> thumbnail;
    std::optional<QByteArray> preview;

    bool hasThumbnail() const { return thumbnail.has_value(); }
};
