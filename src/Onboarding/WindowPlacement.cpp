/*
 * Picks a screen for the pointer and centres a window on it.
 */
#include "Onboarding/WindowPlacement.h"

#include <cmath>

std::optional<QPoint> centredOriginUnderPointer(QPoint pointer, const QList<ScreenArea>& screens, int primary, QSize size)
{
    if (screens.isEmpty())
        return std::nullopt;
    const ScreenArea* chosen = nullptr;
    for (const ScreenArea& screen : screens) {
        if (screen.frame.contains(pointer)) {
            chosen = &screen;
            break;
        }
    }
    if (!chosen)
        chosen = primary >= 0 && primary < screens.size() ? &screens[primary] : &screens.first();
    // QRectF halves the true width: a 1920 wide area from 0 centres at 960, where QRect would give
    // 959. A 600 wide window then starts at 660.
    const QRectF area(chosen->visibleFrame);
    const double x = area.center().x() - size.width() / 2.0;
    const double y = area.center().y() - size.height() / 2.0;
    // std::round goes away from zero at halves.
    return QPoint(int(std::round(x)), int(std::round(y)));
}
