#include "Platform/Desktop/X11/X11ActiveWindow.h"

#include <cstdlib>
#include <cstring>
#include <tuple>
#include <xcb/xcb.h>

namespace {
// _NET_ACTIVE_WINDOW source indication: 2 is a pager (or the user's own
// request), which window managers honour without focus-stealing checks.
constexpr std::uint32_t sourceIsPager = 2;
} // namespace

X11ActiveWindow::X11ActiveWindow(const QByteArray& display)
    : x11_(display)
{
    activeWindowAtom_ = x11_.atom("_NET_ACTIVE_WINDOW");
    pidAtom_ = x11_.atom("_NET_WM_PID");
    desktopAtom_ = x11_.atom("_NET_WM_DESKTOP");
    currentDesktopAtom_ = x11_.atom("_NET_CURRENT_DESKTOP");
}

std::optional<ActiveWindow::Info> X11ActiveWindow::active() const
{
    const auto window = x11_.cardinal(x11_.root(), activeWindowAtom_, XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    Info info;
    info.id = *window;
    info.processIdentifier = x11_.cardinal(*window, pidAtom_, XCB_ATOM_CARDINAL).value_or(0);
    if (const auto windowClass = x11_.windowClass(*window))
        std::tie(info.instanceName, info.className) = *windowClass;
    return info;
}

bool X11ActiveWindow::exists(WindowId window) const
{
    xcb_connection_t* connection = x11_.get();
    if (!connection || window == XCB_WINDOW_NONE)
        return false;
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), &error);
    std::free(error);
    const bool found = reply != nullptr;
    std::free(reply);
    return found;
}

std::optional<std::uint32_t> X11ActiveWindow::desktopOf(WindowId window) const
{
    return x11_.cardinal(window, desktopAtom_, XCB_ATOM_CARDINAL);
}

std::optional<std::uint32_t> X11ActiveWindow::currentDesktop() const
{
    return x11_.cardinal(x11_.root(), currentDesktopAtom_, XCB_ATOM_CARDINAL);
}

bool X11ActiveWindow::activate(WindowId window)
{
    xcb_connection_t* connection = x11_.get();
    if (!connection || activeWindowAtom_ == XCB_ATOM_NONE || window == XCB_WINDOW_NONE)
        return false;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = activeWindowAtom_;
    message.data.data32[0] = sourceIsPager;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = XCB_WINDOW_NONE; // the requester's own active window: none
    // Sent to the root window, which is always there, so no answer is waited
    // for: right after a map the window manager holds the display while it
    // takes the window on, and a wait for the answer would last as long.
    xcb_send_event(connection, 0, x11_.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&message));
    return xcb_flush(connection) > 0;
}
