/*
 * Works out where a dragged pin would land and where the bar marking that place is drawn. edgeAt
 * turns a point within a target's view into an edge, and both reordered and insertionBar reduce
 * that edge to before or after through isBefore, so the bar and the resulting order agree. The
 * functions hold no state; reordered works on a copy, and assignPinTimes then writes the order
 * into the items themselves as rising times.
 */
#include "Panel/Columns/PinReorder.h"

#include "Model/ClipboardItem.h"

#include <algorithm>

namespace PinReorder {

bool isBefore(DropEdge edge)
{
    return edge == DropEdge::leading || edge == DropEdge::top;
}

DropEdge edgeAt(QPointF point, QSizeF viewSize, bool horizontal)
{
    if (horizontal)
        return point.x() >= viewSize.width() * 0.5 ? DropEdge::trailing : DropEdge::leading;
    return point.y() < viewSize.height() * 0.5 ? DropEdge::top : DropEdge::bottom;
}

std::optional<Pins> reordered(const Pins& pinned, const std::shared_ptr<ClipboardItem>& dragged,
    const std::shared_ptr<ClipboardItem>& target, DropEdge edge)
{
    const auto fromIt = std::find(pinned.begin(), pinned.end(), dragged);
    const auto toIt = std::find(pinned.begin(), pinned.end(), target);
    if (fromIt == pinned.end() || toIt == pinned.end() || fromIt == toIt)
        return std::nullopt;
    const auto from = fromIt - pinned.begin();
    auto to = toIt - pinned.begin();
    Pins result = pinned;
    result.erase(result.begin() + from);
    // The target's index was taken before the erase, so it is one too high when the dragged pin
    // stood ahead of it. With A B C D, dropping A before C gives to = 2, lowered to 1, hence B A C
    // D; dropping D after B raises 1 to 2, hence A B D C.
    if (from < to && isBefore(edge))
        --to;
    else if (from > to && !isBefore(edge))
        ++to;
    result.insert(result.begin() + to, dragged);
    return result;
}

void assignPinTimes(const Pins& pins, const QDateTime& now)
{
    for (std::size_t i = 0; i < pins.size(); ++i)
        pins[i]->setPinnedTimestamp(now.addSecs(static_cast<qint64>(i)));
}

QRectF insertionBar(const QRectF& target, DropEdge edge, bool gridMode, bool singleCharacterTarget, QSizeF canvas)
{
    const bool sideways = edge == DropEdge::leading || edge == DropEdge::trailing;
    const bool vertical = sideways && (gridMode || singleCharacterTarget);
    QRectF bar;
    if (vertical) {
        // The 2-point bar straddles the target's edge but is kept inside the canvas: in a canvas
        // 300 wide, a target ending at 300 gets x = 298, not 299.
        const qreal x = isBefore(edge)            ? std::max<qreal>(0, target.left() - 1)
            : target.right() + 1 > canvas.width() ? canvas.width() - 2
                                                  : target.right() - 1;
        bar = QRectF(x, target.top(), 2, target.height());
    } else {
        const qreal y = isBefore(edge)              ? std::max<qreal>(0, target.top() - 1)
            : target.bottom() + 1 > canvas.height() ? canvas.height() - 2
                                                    : target.bottom() - 1;
        bar = QRectF(target.left(), y, target.width(), 2);
    }
    if (singleCharacterTarget)
        return bar.adjusted(0, 2, 0, -2);
    if (gridMode)
        return bar.adjusted(0, 10, 0, -10);
    return bar.adjusted(6, 0, -6, 0);
}

} // namespace PinReorder
