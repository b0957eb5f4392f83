/*
 * Supplies colours, fonts, fade gradients and painting helpers as free functions without stored
 * state. Most colours are derived from the palette passed in, by giving its text colour an opacity
 * or by choosing between a dark and a light variant. The fade strip is built by one function and
 * later applied to a painter by its own method.
 */
#include "Look/SharedLook.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPalette>

#include <algorithm>

namespace SharedLook {

namespace {
QColor rgb(int red, int green, int blue)
{
    return QColor::fromRgbF(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
}

} // namespace

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

Appearance appearanceOf(const QPalette& palette)
{
    // A window darker than its text means dark; equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness() ? Appearance::dark
                                                                                                         : Appearance::light;
}

Appearance currentAppearance()
{
    return appearanceOf(QGuiApplication::palette());
}

QColor amberAccent(Appearance appearance)
{
    return appearance == Appearance::dark ? rgb(255, 159, 10) : rgb(231, 115, 19);
}

QColor onboardingAmber(Appearance appearance)
{
    return appearance == Appearance::dark ? rgb(233, 131, 42) : rgb(237, 155, 84);
}

QColor onboardingInk()
{
    return rgb(10, 10, 10);
}

QColor faintPrimary(const QPalette& palette)
{
    return withOpacity(palette.color(QPalette::WindowText), 0.04);
}

QColor subtlePrimary(const QPalette& palette)
{
    return withOpacity(palette.color(QPalette::WindowText), 0.05);
}

QColor mutedPrimary(const QPalette& palette)
{
    return withOpacity(palette.color(QPalette::WindowText), 0.075);
}

QColor secondaryGlyph(const QPalette& palette)
{
    return withOpacity(palette.color(QPalette::WindowText), 0.65);
}

QColor linkText(const QPalette& palette)
{
    const QColor link = palette.color(QPalette::Link);
    // A dark link on a dark window is hard to read. Pure blue has lightness 0.5 and is replaced,
    // while the substitute has about 0.63 and would pass this test itself.
    if (appearanceOf(palette) == Appearance::dark && link.lightnessF() < 0.55)
        return rgb(0x41, 0x9C, 0xFF);
    return link;
}

QColor primaryAt(const QPalette& palette, double opacity)
{
    return withOpacity(palette.color(QPalette::WindowText), opacity);
}

QFont sizedFont(const QFont& base, double pixels, QFont::Weight weight)
{
    QFont font = base;
    // Pixel sizes are whole numbers, so 12.5 becomes 13. This also overrides a point size set in
    // the base font.
    font.setPixelSize(qRound(pixels));
    font.setWeight(weight);
    return font;
}

std::optional<EdgeFadeStrip> leadingEdgeFadeMask(double width, double opacity)
{
    // Written as a negation so that a NaN width is refused along with zero and negative ones.
    if (!(width > 0))
        return std::nullopt;
    const QColor white(Qt::white);
    return EdgeFadeStrip{
        width, opacity, {{0.0, QColor(Qt::transparent)}, {0.2, withOpacity(white, 0.55)}, {0.35, white}, {1.0, white}}};
}

void EdgeFadeStrip::eraseLeadingEdge(QPainter& painter, const QRectF& rect) const
{
    const QRectF strip(rect.left(), rect.top(), width, rect.height());
    QLinearGradient gradient(strip.topLeft(), strip.topRight());
    gradient.setStops(stops);
    painter.save();
    painter.setOpacity(opacity);
    // This mode removes what is already painted in proportion to the gradient's alpha, and its
    // colour plays no part. At opacity 1, the strip's left edge stays, 55% is gone at a fifth of
    // the width, and everything from 0.35 on.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillRect(strip, gradient);
    painter.restore();
}

QGradientStops trailingEdgeFadeMask(double fadeStart, std::optional<double> softStop, double softOpacity)
{
    const QColor white(Qt::white);
    QGradientStops stops{{0.0, white}, {fadeStart, white}};
    // The stops must ascend, so a soft stop at or before the fade's start is left out. With a
    // start of 0.8 and a soft stop of 0.9 at opacity 0.4, alpha runs 1, 0.4, 0.
    if (softStop && *softStop > fadeStart)
        stops.append({*softStop, withOpacity(white, softOpacity)});
    stops.append({1.0, QColor(Qt::transparent)});
    return stops;
}

QColor mix(const QColor& from, const QColor& to, qreal amount)
{
    // The ends return the given colours unchanged and keep amounts outside 0 to 1 from leaving the
    // channel range. Between them, 0.2 to 0.6 at 0.25 gives 0.3.
    if (amount <= 0)
        return from;
    if (amount >= 1)
        return to;
    const auto between = [amount](float a, float b) { return a + (b - a) * float(amount); };
    return QColor::fromRgbF(between(from.redF(), to.redF()), between(from.greenF(), to.greenF()),
        between(from.blueF(), to.blueF()), between(from.alphaF(), to.alphaF()));
}

void fillInBands(QPainter& painter, const QRegion& area, const QColor& color)
{
    // A band stays under 96 device rows at the painter's scale.
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // At scale 2 a band is 32 logical rows, or 64 device rows. The minimum of 1 keeps the loop
    // advancing at extreme scales. Bands do not overlap, so a translucent colour is laid down
    // once.
    const int band = std::max(1, int(64 / scale));
    for (const QRect& rect : area)
        for (int top = rect.top(); top <= rect.bottom(); top += band)
            painter.fillRect(QRect(rect.left(), top, rect.width(), std::min(band, rect.bottom() + 1 - top)), color);
}

void copyPicture(QPainter& painter, const QRegion& area, const QImage& picture, QPointF origin)
{
    // Source mode replaces the pixels, alpha included, instead of blending. The picture keeps one
    // origin for all rectangles, so the clipped pieces line up.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : area) {
        painter.setClipRect(rect);
        painter.drawImage(origin, picture);
    }
    // Clipping is switched off and blending set to the default, not to what the caller had; a
    // caller with its own clip must set it again.
    painter.setClipping(false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace SharedLook
