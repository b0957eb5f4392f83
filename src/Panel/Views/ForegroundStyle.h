#pragma once

#include <QColor>
#include <QPalette>

// The label colours of the panel's chrome: the palette's text colour at the
// weights the views name (primary, secondary, tertiary), and the green tint
// of the update banners.
namespace ForegroundStyle {

QColor primary(const QPalette& palette);
// Text colour at 55 %.
QColor secondary(const QPalette& palette);
// Text colour at 30 %.
QColor tertiary(const QPalette& palette);
// The standard green: #34C759 on light, #30D158 on dark.
QColor bannerTint(const QPalette& palette);
// color with its alpha multiplied by opacity.
QColor faded(QColor color, double opacity);

} // namespace ForegroundStyle
