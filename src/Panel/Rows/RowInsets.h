#pragma once

#include <QtGlobal>

// The lengths of a row that follow the user's text size, and the room its
// trailing glyphs and number badge take.
namespace RowInsets {

// A base length at the default text size of 13; smaller text shrinks it by
// the difference, never below 2; larger text never enlarges it.
qreal fontScaledInset(qreal base, qreal fontSize);

// The width at the top-trailing corner that the pin glyph, the menu button
// or the delete glyph need: 76 for a hovered pin, 40 for a pin or a hovered
// unpinned row, else 0.
qreal trailingReserve(bool hoverActionsShown, bool pinned);

// How wide the fade under the number badge is.
qreal badgeFadeWidth(bool hoverActionsShown, bool compact, bool hasBadge, qreal fontSize);
// How strongly that fade hides the content.
qreal badgeFadeOpacity(bool hoverActionsShown, bool compact, bool hasBadge, bool commandHeld);

} // namespace RowInsets
