/*
 * Computes row lengths and fade strengths from plain arguments and holds no state. Both fade
 * functions test the hover actions before the number badge.
 */
#include "Panel/Rows/RowInsets.h"

#include <algorithm>

namespace RowInsets {

qreal fontScaledInset(qreal base, qreal fontSize)
{
    const qreal difference = fontSize - 13;
    if (difference >= 0)
        return base;
    return std::max<qreal>(base + difference, 2);
}

qreal trailingReserve(bool hoverActionsShown, bool pinned)
{
    if (hoverActionsShown)
        return pinned ? 76 : 40;
    return pinned ? 40 : 0;
}

qreal badgeFadeWidth(bool hoverActionsShown, bool compact, bool hasBadge, qreal fontSize)
{
    // Hover actions on a compact row win over a badge: at text size 10 the inset 6 becomes 3, so
    // the fade is 29 wide.
    if (hoverActionsShown && compact)
        return fontScaledInset(6, fontSize) + 26;
    if (!hasBadge)
        return 0;
    return fontScaledInset(compact ? 6 : 12, fontSize) + 36;
}

qreal badgeFadeOpacity(bool hoverActionsShown, bool compact, bool hasBadge, bool commandHeld)
{
    if (hoverActionsShown)
        return compact ? 1 : 0;
    return hasBadge && commandHeld ? 1 : 0;
}

} // namespace RowInsets
