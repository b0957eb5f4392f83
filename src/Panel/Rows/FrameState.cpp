/*
 * Picks the rectangle a preview opens beside; an empty one from the reader falls through to
 * bounds.
 */
#include "Panel/Rows/FrameState.h"

std::optional<QRectF> FrameState::anchor(const QRectF& panelFrame) const
{
    if (getWindowFrame)
        if (auto frame = getWindowFrame(); frame && !frame->isEmpty())
            return frame;
    const QRectF fallback = bounds.translated(panelFrame.topLeft());
    if (fallback.isEmpty())
        return std::nullopt;
    return fallback;
}
