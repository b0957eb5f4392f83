#pragma once

#include "Panel/Rows/RowContent.h"

#include <QImage>
#include <QString>

#include <optional>

class ClipboardItem;

// The small square at the leading edge of a standard row that tells the
// item's kind: a tinted symbol tile for text, links and code, a swatch for a
// colour, the thumbnail of a file or picture once it is decoded.
namespace ItemPreview {

RowContent::Preview of(const ClipboardItem& item, const std::optional<QImage>& thumbnail, bool dark);

// The image cache key of the item's small thumbnail: "thumb_" and the file
// URL, or "thumb_" and the identifier for an item without a file.
QString thumbnailKey(const ClipboardItem& item);

} // namespace ItemPreview
