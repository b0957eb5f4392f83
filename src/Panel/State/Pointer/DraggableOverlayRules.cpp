/*
 * Plain arithmetic for the search bar's click-through width and for fitting a caret into a text.
 */
#include "Panel/State/Pointer/DraggableOverlayRules.h"

#include <algorithm>

double draggableOverlayPassThroughWidth(bool isPinned, bool showClearButton)
{
    // Pinned with a clear button gives 86 + 30 = 116.
    return (isPinned ? 86 : 50) + (showClearButton ? 30 : 0);
}

qsizetype caretPositionAtEnd(const QString& text, qsizetype requested)
{
    qsizetype position = std::clamp<qsizetype>(requested, 0, text.size());
    if (position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate()
        && text.at(position).isLowSurrogate())
        ++position;
    return position;
}
