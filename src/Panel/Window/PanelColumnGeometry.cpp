/*
 * Stateless calculations that turn a column count, the panel's frame and the visible screen area
 * into new frames, size limits and locks, which the caller has to apply. Width is settled first
 * and x is derived from it, while y and height pass through unchanged. Column counts that cannot
 * fit the screen produce a tab lock instead of a wider frame.
 */
#include "Panel/Window/PanelColumnGeometry.h"

#include <algorithm>
#include <cmath>

namespace PanelColumnGeometry {

namespace {
constexpr double tabModeMinimumWidth = 360;
constexpr double compactBelowWidth = 295;
constexpr double tabModeSlack = 5;

// Both edges end up inside only when width fits within visible.
double keptInside(double x, double width, const QRectF& visible)
{
    if (x < visible.left())
        return visible.left();
    if (x + width > visible.right())
        return visible.right() - width;
    return x;
}

double pixelAligned(double width, double scale)
{
    // A scale of zero or less counts as 2. At that scale 213.3 becomes 427 / 2 = 213.5.
    const double s = scale > 0 ? scale : 2;
    return std::round(width * s) / s; // std::round rounds halves away from zero
}
} // namespace

ColumnCountChange forColumnCount(int count, const QRectF& frame, const QRectF& visible)
{
    ColumnCountChange change;
    const double need = count * columnWidth;
    if (need > visible.width()) {
        change.lockInTabMode = true;
        return change;
    }
    const double width = std::min(visible.width(), std::max(frame.width(), need));
    // A panel that is wide enough keeps its x. Otherwise it grows equally on both sides: 480 wide
    // at x 100 with four columns becomes 640 wide at x 20.
    double x = need <= frame.width() ? frame.x() : frame.x() + (frame.width() - width) / 2;
    x = keptInside(x, width, visible);
    change.maximumSize = QSizeF(width, visible.height());
    const QRectF next(x, frame.y(), width, frame.height());
    if (next != frame)
        change.frame = next;
    return change;
}

std::optional<TabModeLock> forTabMode(int count, const QRectF& frame)
{
    // One less than the columns need side by side, but at least 360: three columns give 479, two
    // give 360.
    const double widest = std::max(tabModeMinimumWidth, count * columnWidth - 1);
    if (frame.width() <= widest)
        return std::nullopt;
    return TabModeLock{QRectF(frame.x() + (frame.width() - widest) / 2, frame.y(), widest, frame.height()), widest};
}

std::optional<QRectF> forMinimumWidth(double minimumWidth, const QRectF& frame, const QRectF& visible)
{
    if (minimumWidth <= frame.width())
        return std::nullopt;
    const double x = keptInside(frame.x() - (minimumWidth - frame.width()) / 2, minimumWidth, visible);
    return QRectF(x, frame.y(), minimumWidth, frame.height());
}

Locks afterLiveResize(double width, int count)
{
    // Tested first, so compact wins: 290 with two columns is also below 320 - 5, yet only the
    // compact lock is set.
    if (width < compactBelowWidth)
        return {true, false};
    if (count * columnWidth - tabModeSlack > width && count >= 2)
        return {false, true};
    return {false, false};
}

HistoryChange forHistoryColumn(
    bool expanding, int count, const QRectF& frame, const QRectF& visible, double scale, bool animated)
{
    using Kind = HistoryChange::Kind;
    HistoryChange change;
    const double need = count * columnWidth;
    if (need > visible.width()) {
        change.kind = Kind::LockTabMode;
        change.frame = frame;
        return change;
    }
    if (expanding && frame.width() >= visible.width()) {
        change.kind = Kind::AlreadyFull;
        change.frame = frame;
        return change;
    }
    // count is the number after the change, so the old frame held one column fewer when expanding
    // and one more when hiding. Expanding from 400 to three columns gives 400 / 2 = 200 each and a
    // target of 600. The max avoids dividing by zero when count is 1.
    const double oldColumn = expanding ? frame.width() / std::max(1, count - 1) : frame.width() / (count + 1);
    // A single column is rounded before multiplying, so column boundaries fall on whole pixels
    // too.
    const double target = pixelAligned(oldColumn, scale) * count;
    double w = expanding ? std::max(target, need) : std::max({tabModeMinimumWidth, target, need});
    w = std::min(w, visible.width());
    double x = frame.right() - w;
    if (x < visible.left()) {
        x = visible.left();
        if (x + w > visible.right())
            w = visible.width();
    }
    // The reveal relies on a fixed right edge. When the screen's left edge pushes an expanding
    // panel to the right, the new frame is set at once instead; differences up to 0.5 are ignored.
    const bool shifted = expanding && std::abs(x - (frame.right() - w)) > 0.5;
    if (w > frame.width())
        change.maximumSize = QSizeF(w, visible.height());
    change.frame = QRectF(x, frame.y(), w, frame.height());
    if (change.frame == frame)
        change.kind = Kind::Unchanged;
    else if (!animated || shifted)
        change.kind = Kind::Immediate;
    else
        change.kind = Kind::Animated;
    return change;
}

double easeInOut(double t)
{
    if (t >= 1)
        return 1;
    // The two halves meet at 0.5 and mirror each other: 0.25 gives 0.125 and 0.75 gives 0.875.
    return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

} // namespace PanelColumnGeometry
