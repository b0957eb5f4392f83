#pragma once

#include "Platform/Desktop/ActiveWindow.h"
#include "Platform/Desktop/X11/X11Connection.h"

#include <QByteArray>

// The active window on an EWMH desktop: _NET_ACTIVE_WINDOW of the root
// window, _NET_WM_PID and WM_CLASS of the window, _NET_WM_DESKTOP and
// _NET_CURRENT_DESKTOP for desktops. Activation is the _NET_ACTIVE_WINDOW
// client message with the source indication of a pager, which window
// managers honour without focus-stealing checks. Opens its own connection
// to $DISPLAY (or to the display given); without one nothing is known and
// nothing can be activated.
class X11ActiveWindow final : public ActiveWindow {
public:
    explicit X11ActiveWindow(const QByteArray& display = {});

    std::optional<Info> active() const override;
    bool exists(WindowId window) const override;
    std::optional<std::uint32_t> desktopOf(WindowId window) const override;
    std::optional<std::uint32_t> currentDesktop() const override;
    bool activate(WindowId window) override;

private:
    X11Connection x11_;
    std::uint32_t activeWindowAtom_ = 0;
    std::uint32_t pidAtom_ = 0;
    std::uint32_t desktopAtom_ = 0;
    std::uint32_t currentDesktopAtom_ = 0;
};
