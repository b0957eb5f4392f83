/*
 * Derives the chrome's colours from the palette passed in, the weaker label colours being its
 * window text colour with less alpha.
 */
#include "Panel/Views/ForegroundStyle.h"

#include "Look/SharedLook.h"

namespace ForegroundStyle {

QColor faded(QColor color, double opacity)
{
    // Scales the alpha the colour already has: 0.5 faded by 0.55 becomes 0.275.
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

QColor primary(const QPalette& palette)
{
    return palette.color(QPalette::WindowText);
}

QColor secondary(const QPalette& palette)
{
    return faded(primary(palette), 0.55);
}

QColor tertiary(const QPalette& palette)
{
    return faded(primary(palette), 0.3);
}

QColor bannerTint(const QPalette& palette)
{
    return SharedLook::appearanceOf(palette) == SharedLook::Appearance::dark ? QColor(0x30, 0xD1, 0x58)
                                                                             : QColor(0x34, 0xC7, 0x59);
}

} // namespace ForegroundStyle
