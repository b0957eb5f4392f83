#include "Platform/Desktop/X11/X11ActiveWindow.h"

#include <QList>
#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {
// Longest property read here: WM_CLASS is two short names.
constexpr std::uint32_t maximumPropertyWords = 1024;
// _NET_ACTIVE_WINDOW source indication: 2 is a pager (or the user's own
// request), which window managers honour without focus-stealing checks.
constexpr std::uint32_t sourceIsPager = 2;
} // namespace

X11ActiveWindow::X11ActiveWindow(const QByteArray& display)
{
    if (display.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    root_ = screens.data->root;
    activeWindowAtom_ = atom("_NET_ACTIVE_WINDOW");
    pidAtom_ = atom("_NET_WM_PID");
    desktopAtom_ = atom("_NET_WM_DESKTOP");
    currentDesktopAtom_ = atom("_NET_CURRENT_DESKTOP");
}

X11ActiveWindow::~X11ActiveWindow()
{
    if (connection_)
        xcb_disconnect(connection_);
}

std::uint32_t X11ActiveWindow::atom(const char* name) const
{
    const auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const std::uint32_t result = reply->atom;
    std::free(reply);
    return result;
}

std::optional<QByteArray> X11ActiveWindow::property(std::uint32_t window, std::uint32_t atom, std::uint32_t type) const
{
    if (!connection_ || atom == XCB_ATOM_NONE || window == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto cookie = xcb_get_property(connection_, 0, window, atom, type, 0, maximumPropertyWords);
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, &error);
    std::free(error);
    if (!reply)
        return std::nullopt;
    std::optional<QByteArray> value;
    const int length = xcb_get_property_value_length(reply);
    if (reply->type == type && length > 0)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    std::free(reply);
    return value;
}

std::optional<std::uint32_t> X11ActiveWindow::cardinal(std::uint32_t window, std::uint32_t atom, std::uint32_t type) const
{
    const auto bytes = property(window, atom, type);
    if (!bytes || bytes->size() < 4)
        return std::nullopt;
    std::uint32_t value = 0;
    std::memcpy(&value, bytes->constData(), sizeof value);
    return value;
}

std::optional<ActiveWindow::Info> X11ActiveWindow::active() const
{
    const auto window = cardinal(root_, activeWindowAtom_, XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    Info info;
    info.id = *window;
    info.processIdentifier = cardinal(*window, pidAtom_, XCB_ATOM_CARDINAL).value_or(0);
    // WM_CLASS holds "instance\0class\0".
    if (const auto windowClass = property(*window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
        const QList<QByteArray> parts = windowClass->split('\0');
        info.instanceName = QString::fromLocal8Bit(parts.value(0));
        info.className = QString::fromLocal8Bit(parts.value(1));
    }
    return info;
}

bool X11ActiveWindow::exists(WindowId window) const
{
    if (!connection_ || window == XCB_WINDOW_NONE)
        return false;
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), &error);
    std::free(error);
    const bool found = reply != nullptr;
    std::free(reply);
    return found;
}

std::optional<std::uint32_t> X11ActiveWindow::desktopOf(WindowId window) const
{
    return cardinal(window, desktopAtom_, XCB_ATOM_CARDINAL);
}

std::optional<std::uint32_t> X11ActiveWindow::currentDesktop() const
{
    return cardinal(root_, currentDesktopAtom_, XCB_ATOM_CARDINAL);
}

bool X11ActiveWindow::activate(WindowId window)
{
    if (!connection_ || activeWindowAtom_ == XCB_ATOM_NONE || window == XCB_WINDOW_NONE)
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
    const auto cookie = xcb_send_event_checked(connection_, 0, root_,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&message));
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    const bool sent = error == nullptr;
    std::free(error);
    return sent;
}
