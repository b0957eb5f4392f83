/*
 * Turns an item type, the row's flags and the appearance into values the row can draw with. The
 * variant picked from the item type steers the card and the content insets, while lengths that
 * follow the text size go through RowInsets. Nothing is stored, so the results change only with
 * the arguments.
 */
#include "Panel/Rows/RowLook.h"
#include "Look/SharedLook.h"

#include "Panel/Rows/RowInsets.h"

#include <algorithm>

namespace RowLook {

Variant variantOf(ClipboardItemType type)
{
    switch (type) {
    case ClipboardItemType::code:
        return Variant::code;
    case ClipboardItemType::link:
        return Variant::link;
    default:
        return Variant::other;
    }
}

qreal cornerRadius(bool compact)
{
    return compact ? 10 : 12;
}

namespace {

} // namespace

Card card(Variant variant, const Flags& flags, const QColor& primary, bool dark)
{
    Card result;
    if (variant == Variant::code) {
        // The unselected code card has its own faint fill at alpha 26 of 255, where other variants
        // are fully transparent.
        result.fill = flags.showsSelectedFill() ? SharedLook::withOpacity(primary, 0.04)
                                                : (dark ? QColor(0, 0, 0, 26) : QColor(255, 255, 255, 26));
        result.border = SharedLook::withOpacity(primary, dark ? 0.15 : 0.225);
        return result;
    }
    result.fill = flags.showsSelectedFill() ? SharedLook::withOpacity(primary, 0.05) : QColor(Qt::transparent);
    return result;
}

Glyphs glyphs(const Flags& flags, bool showPinnedMenu)
{
    Glyphs result;
    result.pin = flags.pinned;
    // The pin state splits the glyphs: a pinned row never gets the delete button, and an unpinned
    // one never gets the menu button.
    if (flags.pinned)
        result.menuButton = showPinnedMenu;
    else
        result.deleteButton = flags.hoverActionsShown();
    return result;
}

QColor glyphHalo(bool dark)
{
    return dark ? QColor(Qt::black) : QColor(Qt::white);
}

QMarginsF contentInsets(Variant variant, bool compact, bool showsLabel, qreal fontSize)
{
    const auto scaled = [fontSize](qreal base) { return RowInsets::fontScaledInset(base, fontSize); };
    const qreal sides = variant == Variant::code ? (compact ? 6 : 12) : (compact ? 4 : 8);
    // A shown label takes a smaller top inset: 6 instead of 8, or 3 instead of 4 when compact.
    const qreal top = showsLabel ? (compact ? 3 : 6) : (compact ? 4 : 8);
    const qreal bottom = compact ? 4 : 8;
    return {scaled(sides), scaled(top), scaled(sides), scaled(bottom)};
}

qreal previewSpacing(bool compact, qreal fontSize)
{
    return RowInsets::fontScaledInset(compact ? 8 : 12, fontSize);
}

qreal labelChipBottomInset(qreal fontSize)
{
    // The inner max ignores text above 13: size 12 gives 4, and 10 or less gives 2.
    return std::max<qreal>(5 - std::max<qreal>(13 - fontSize, 0), 2);
}

} // namespace RowLook
