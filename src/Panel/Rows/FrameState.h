#pragma once

#include <QRectF>

#include <functional>
#include <optional>

// Where a row or tile is on the screen, as the hover preview's anchor: the
// row's event catcher sets the frame reader; bounds (in the panel window,
// top-left origin) is the fallback. Main thread only.
struct FrameState {
    std::function<std::optional<QRectF>()> getWindowFrame;
    QRectF bounds;

    // The reader's rectangle when it gives one, else bounds moved by the
    // panel window's top-left corner; nullopt when that is empty.
    std::optional<QRectF> anchor(const QRectF& panelFrame) const;
};
