#pragma once

#include "Panel/Rows/RowContent.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

class ClipboardItem;

// The small square at the leading edge of a standard row that tells the
// item's kind: a tinted symbol tile for text, links and code, the design tile
// for an element copied from a design tool, a swatch for a colour, the
// thumbnail of a file or picture once it is decoded (with a play badge for a
// video), and the file manager's icon for a group of files.
namespace ItemPreview {

// What the choice reads besides the item.
struct Context {
    bool dark = false;
    bool shiftHeld = false;
    QColor secondary = QColor(0x8E, 0x8E, 0x93); // the secondary text colour
    std::optional<QImage> fileManagerIcon;
};

RowContent::Preview of(const ClipboardItem& item, const std::optional<QImage>& thumbnail, const Context& context);

// Whether the preview of this item changes with Shift: text that carries HTML
// shows its plain-text tile while Shift is held.
bool readsShift(const ClipboardItem& item);

// The image cache key of the item's small thumbnail: "thumb_" and the file
// URL, or "thumb_" and the identifier for an item without a file.
QString thumbnailKey(const ClipboardItem& item);

// The picture of the design tile, drawn once from the resource folder; a null
// image when the file is missing.
const QImage& designIcon();

} // namespace ItemPreview
