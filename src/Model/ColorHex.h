#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The colour hex text the history stores for colour items: "#RRGGBB".
namespace ColorHex {
// The colour in sRGB as "#RRGGBB": each component clamped into 0...1, scaled
// to 255 and truncated; alpha ignored. An invalid colour gives "#000000".
QString hexString(const QColor& color);
// The same from sRGB components that may lie outside 0...1 (extended range);
// a non-finite component counts as 0.
QString hexString(double red, double green, double blue);
// "#" and six or eight hexadecimal digits (alpha last) to an sRGB colour.
// Surrounding white space is trimmed and every "#" removed first.
std::optional<QColor> colorFromHex(const QString& text);
} // namespace ColorHex
