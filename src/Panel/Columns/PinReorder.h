#pragma once

#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

class ClipboardItem;

// The side of a pinned drop target: leading and top mean before it,
// trailing and bottom after it.
enum class DropEdge { leading, trailing, top, bottom };

// The rules of moving a pin by drag and drop inside a column's pinned
// section, apart from the widgets that carry the drag.
namespace PinReorder {

using Pins = std::vector<std::shared_ptr<ClipboardItem>>;

bool isBefore(DropEdge edge);
// Horizontal targets (tiles, single-character tiles) split left and right,
// rows split top and bottom; a point on the middle line goes after.
DropEdge edgeAt(QPointF point, QSizeF viewSize, bool horizontal);
// pinned with dragged moved before or after target; none when either is
// missing or both are one item.
std::optional<Pins> reordered(const Pins& pinned, const std::shared_ptr<ClipboardItem>& dragged,
    const std::shared_ptr<ClipboardItem>& target, DropEdge edge);
// Pin times that keep this order: now, now + 1 s, now + 2 s, ...
void assignPinTimes(const Pins& pins, const QDateTime& now);
// Where the insertion bar is drawn for a target frame inside a canvas.
QRectF insertionBar(const QRectF& target, DropEdge edge, bool gridMode, bool singleCharacterTarget, QSizeF canvas);

} // namespace PinReorder
