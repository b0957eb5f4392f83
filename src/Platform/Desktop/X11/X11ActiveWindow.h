#pragma once

#include "Platform/Desktop/ActiveWindow.h"

#include <QByteArray>

struct xcb_connection_t;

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
    ~X11ActiveWindow() override;
    X11ActiveWindow(const X11ActiveWindow&) = delete;
    X11ActiveWindow& operator=(const X11ActiveWindow&) = delete;

    std::optional<Info> active() const override;
    bool exists(WindowId window) const override;
    std::optional<std::uint32_t> desktopOf(WindowId window) const override;
    std::optional<std::uint32_t> currentDesktop() const override;
    bool activate(WindowId window) override;

private:
    std::optional<QByteArray> property(std::uint32_t window, std::uint32_t atom, std::uint32_t type) const;
    std::optional<std::uint32_t> cardinal(std::uint32_t window, std::uint32_t atom, std::uint32_t type) const;
    std::uint32_t atom(const char* name) const;

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t activeWindowAtom_ = 0;
    std::uint32_t pidAtom_ = 0;
    std::uint32_t desktopAtom_ = 0;
    std::uint32_t currentDesktopAtom_ = 0;
};
