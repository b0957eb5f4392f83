/*
 * Computes the panel's frame from values passed in, without touching a window or the stored
 * defaults. Both entry points first settle the size and only then the position, because pulling
 * inside and centring need the final size. forShow also weighs column count, layout locks and
 * pointer, while forWarmUp uses just the saved values.
 */
#include "Panel/Window/PanelPlacement.h"

#include <algorithm>

namespace PanelPlacement {

namespace {
QRectF centred(QSizeF size, const QRectF& visible)
{
    return {visible.center().x() - size.width() / 2, visible.center().y() - size.height() / 2, size.width(), size.height()};
}

// Widens for the columns only if they all fit the screen: three columns need 480, so a width of
// 360 becomes 480 on a wide screen but stays 360 on one 400 wide. With the history collapsed, two
// columns need 320 and 360 stays. A single column is capped instead.
double widthForColumns(double width, const ShowInput& input)
{
    const int n = input.columnCount;
    const int shown = input.historyCollapsed ? std::max(1, n - 1) : n;
    const double need = shown * columnWidth;
    if (need > width && need <= input.visible.width())
        width = need;
    if (n <= 1)
        width = std::min(width, singleKindMaximumWidth);
    return width;
}
} // namespace

QRectF pulledInside(QPointF topLeft, QSizeF size, const QRectF& visible)
{
    double x = topLeft.x();
    double y = topLeft.y();
    if (x < visible.left())
        x = visible.left();
    if (x + size.width() > visible.right())
        x = visible.right() - size.width();
    if (y + size.height() > visible.bottom())
        y = visible.bottom() - size.height();
    if (y < visible.top())
        y = visible.top();
    return {x, y, size.width(), size.height()};
}

Placement forShow(const ShowInput& input)
{
    const QRectF& v = input.visible;
    QSizeF minimum = input.lockedInCompact ? compactMinimumSize : input.minimumSize;
    QSizeF size = input.savedSize.value_or(defaultSize);
    double width = size.width();
    if (!input.lockedInTabMode && !input.lockedInCompact)
        width = widthForColumns(width, input);
    // In width the screen beats the minimum, in height the minimum beats the screen: with a
    // minimum of 300 and a screen 280 high, the height is 300. The minimum width is lowered as
    // well, so that it cannot force the window wider than the screen.
    width = std::min(std::max(width, minimum.width()), v.width());
    const double height = std::max(minimum.height(), std::min(size.height(), v.height()));
    minimum.setWidth(std::min(minimum.width(), v.width()));
    size = QSizeF(width, height);

    if (input.lockedInCompact) {
        const double x = std::max(v.left(), std::min(v.right() - width, input.pointer.x()));
        const double y = std::min(v.bottom() - height, std::max(v.top(), input.pointer.y()));
        return {QRectF(x, y, width, height), minimum};
    }
    if (input.savedTopLeft)
        return {pulledInside(*input.savedTopLeft, size, v), minimum};
    return {centred(size, v), minimum};
}

std::optional<QRectF> forWarmUp(const QRectF& visible, const std::optional<QSizeF>& savedSize,
    const std::optional<QPointF>& savedTopLeft, QSizeF minimumSize)
{
    if (!savedSize)
        return std::nullopt;
    const QSizeF size(std::min(std::max(savedSize->width(), minimumSize.width()), visible.width()),
        std::min(std::max(savedSize->height(), minimumSize.height()), visible.height()));
    if (savedTopLeft)
        return pulledInside(*savedTopLeft, size, visible);
    return centred(size, visible);
}

} // namespace PanelPlacement
