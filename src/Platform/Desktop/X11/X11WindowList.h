#pragma once

#include "Platform/Desktop/WindowList.h"
#include "Platform/Desktop/X11/X11Connection.h"

#include <cstdint>

// The window stack on an EWMH desktop: _NET_CLIENT_LIST_STACKING of the
// root window (bottom to top), each window's frame from its geometry
// translated to the root, _NET_WM_PID, WM_CLASS, _NET_WM_STATE (above) and
// _NET_WM_WINDOW_OPACITY. Opens its own connection to $DISPLAY (or to the
// display given); without one no window is found.
class X11WindowList final : public WindowList {
public:
    explicit X11WindowList(const QByteArray& display = {});

    std::optional<ActiveWindow::Info> windowAt(const QPoint& screenPoint) const override;

private:
    bool countsAsTarget(std::uint32_t window, const QPoint& point) const;

    X11Connection x11_;
    std::uint32_t stackingAtom_ = 0;
    std::uint32_t pidAtom_ = 0;
    std::uint32_t stateAtom_ = 0;
    std::uint32_t aboveAtom_ = 0;
    std::uint32_t opacityAtom_ = 0;
};
