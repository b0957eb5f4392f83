#pragma once

#include "Model/ClipboardItemType.h"

#include <QColor>
#include <QMarginsF>
#include <QPalette>

#include <optional>

// The look of one list row worked out from its flags: which of the three
// variants draws it, its card, the corner glyphs, and the insets of its
// content. Plain values, no painting.
namespace RowLook {

enum class Variant { code, link, other };
Variant variantOf(ClipboardItemType type);

// The row's flags as the column hands them down.
struct Flags {
    bool isKeyboardSelected = false; // highlighted, by the pointer or the keys
    bool isKeyboardNavigating = false; // highlighted by the keys
    bool isSwipedOpen = false;
    bool isSwiping = false;
    bool pinned = false; // the effective pin state
    bool compact = false;

    bool isHoverSelected() const { return isKeyboardSelected && !isKeyboardNavigating; }
    bool hoverActionsShown() const { return isHoverSelected() && !isSwipedOpen && !isSwiping; }
    bool showsSelectedFill() const { return isKeyboardSelected || isSwipedOpen; }
};

qreal cornerRadius(bool compact);

// The card under the content: the fill, and for code rows a border.
struct Card {
    QColor fill; // transparent for a flat row
    std::optional<QColor> border;
};
Card card(Variant variant, const Flags& flags, const QColor& primary, bool dark);

// What the top-trailing glyph stack holds.
struct Glyphs {
    bool pin = false;
    bool menuButton = false;
    bool deleteButton = false;
};
Glyphs glyphs(const Flags& flags, bool showPinnedMenu);

// The halo behind the glyphs: black in the dark appearance, white in the light.
QColor glyphHalo(bool dark);

// Insets of the content block of each variant; top follows whether a label shows.
QMarginsF contentInsets(Variant variant, bool compact, bool showsLabel, qreal fontSize);
// The space between the small preview (or the thumbnail) and the texts.
qreal previewSpacing(bool compact, qreal fontSize);
// The chip's bottom inset: 5 at 13 and more, smaller text shrinks it, never below 2.
qreal labelChipBottomInset(qreal fontSize);
inline constexpr qreal labelChipHeight = 13;
// Side of the small preview square and of a link thumbnail.
inline qreal previewSide(bool compact)
{
    return compact ? 22 : 32;
}

} // namespace RowLook
