#pragma once

#include "Platform/Desktop/WindowHints.h"

#include <chrono>
#include <optional>

// EWMH hints over Qt's own xcb connection: before the window is mapped the
// _NET_WM_STATE atoms (SKIP_TASKBAR, SKIP_PAGER, ABOVE) and _NET_WM_DESKTOP
// (all desktops) are written as properties, which Qt keeps when it maps
// the window; on a mapped window the same requests go to the window
// manager as client messages. The move is Qt's _NET_WM_MOVERESIZE, asked
// only while the server has the first pointer button down.
class X11WindowHints final : public WindowHints {
public:
    bool applyFloatingPanel(QWindow& window) override;
    bool startSystemMove(QWindow& window) override;
    // The _NET_WM_CM_S<screen> selection has an owner, as the server told at
    // most compositingAnswerAge ago.
    bool isCompositing() const override;
    // The SHAPE extension's bounding shape, sent as one bitmap.
    bool setWindowShape(QWindow& window, const QImage& shape) override;
    // Where the window's origin lies on the root window.
    std::optional<QPoint> screenPosition(QWindow& window) const override;

    static constexpr std::chrono::milliseconds compositingAnswerAge{250};

private:
    mutable bool compositing_ = false;
    mutable std::optional<std::chrono::steady_clock::time_point> compositingAskedAt_;
};
