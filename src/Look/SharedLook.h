#pragma once

#include <QColor>
#include <QFont>
#include <QGradientStops>
#include <QPainter>
#include <QRectF>
#include <QRegion>

#include <optional>

// Process-wide look constants shared by the panel's columns, rows, preview
// and the onboarding window: two amber accents that follow the light or dark
// appearance, a near-black ink, four tints of the text colour, and the two
// edge-fade builders.
namespace SharedLook {

enum class Appearance { light, dark };

// The colour amount of the way from `from` to `to`, alpha included.
QColor mix(const QColor& from, const QColor& to, qreal amount);

// The appearance a palette draws in: dark when its window colour is darker
// than its text colour. Anything else counts as light.
Appearance appearanceOf(const QPalette& palette);
// The appearance of the application's current palette.
Appearance currentAppearance();

// #E77313 in light, the system orange (#FF9F0A, the dark system orange) in dark.
QColor amberAccent(Appearance appearance = currentAppearance());
// #ED9B54 in light, #E9832A in dark.
QColor onboardingAmber(Appearance appearance = currentAppearance());
// #0A0A0A.
QColor onboardingInk();
// The palette's text colour at opacity 0.04, 0.05, 0.075 and 0.65.
QColor faintPrimary(const QPalette& palette);
QColor subtlePrimary(const QPalette& palette);
QColor mutedPrimary(const QPalette& palette);
QColor secondaryGlyph(const QPalette& palette);
// The colour addresses are drawn in: the palette's link colour, or a light
// blue when the palette's own would be too dark to read on a dark panel.
QColor linkText(const QPalette& palette);
// color with its opacity replaced.
QColor withOpacity(QColor color, double opacity);
// The palette's text colour at any opacity.
QColor primaryAt(const QPalette& palette, double opacity);
// base at a size in logical pixels (the panel's "points") and a weight.
QFont sizedFont(const QFont& base, double pixels, QFont::Weight weight);

// Fills area with color one of its rectangles at a time, each a band of
// rows at a time. The raster engine hands a fill of more than about 96 rows
// to its thread pool in pieces and waits for them: for a tall, narrow fill
// (a column's tint, a divider) the wake-ups cost more than the fill, and on
// a busy machine the wait for a worker to get a processor holds up the
// whole paint. A paint event's damaged region passed in (intersected with
// what is filled) spares the engine clipping each band against it.
void fillInBands(QPainter& painter, const QRegion& area, const QColor& color);

// Copies picture, its top left at origin, into area one rectangle at a
// time: under a clip of one rectangle the picture is copied directly, under
// a clip of many it goes through the rasterizer. The picture replaces what
// is there (alpha included), so a repaint of an opaque surface does not
// blend it over the last one. Leaves the painter unclipped, blending.
void copyPicture(QPainter& painter, const QRegion& area, const QImage& picture, QPointF origin);

// A strip that erases the content under it in proportion to its alpha:
// nothing at its leading edge, fully (times opacity) from 35% of its width.
struct EdgeFadeStrip {
    double width = 0;
    double opacity = 1;
    QGradientStops stops;

    // Erases the strip at the leading edge of rect (full height) on painter,
    // which must paint into a surface with an alpha channel.
    void eraseLeadingEdge(QPainter& painter, const QRectF& rect) const;
};

// No strip at all for a width that is not above 0.
std::optional<EdgeFadeStrip> leadingEdgeFadeMask(double width, double opacity);

// Stops of a mask drawn leading to trailing: white at 0 and at fadeStart,
// white at softOpacity at softStop when that lies beyond fadeStart, clear at 1.
QGradientStops trailingEdgeFadeMask(double fadeStart, std::optional<double> softStop, double softOpacity);

} // namespace SharedLook
