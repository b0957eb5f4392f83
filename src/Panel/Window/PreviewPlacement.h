#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the hover preview window goes: beside its anchor (the row or tile,
// in screen coordinates, y growing downwards), vertically centred on it.
// The window carries a transparent padding around its visible card.
namespace PreviewPlacement {

inline constexpr double gap = 8;
inline constexpr double padding = 10;
inline constexpr double verticalMargin = 10;

// visible: the available geometry of the screen that holds the anchor;
// nullopt without a screen. The card goes right of the anchor, or left of
// it when it would overflow the right edge; it never covers the anchor, so
// when it fits on neither side it takes the one with more room and runs
// off the screen there. Vertically it is kept within the screen (a window
// taller than the screen ends 10 above the bottom).
QRectF frameFor(QSizeF windowSize, const QRectF& anchor, const std::optional<QRectF>& visible);

} // namespace PreviewPlacement
