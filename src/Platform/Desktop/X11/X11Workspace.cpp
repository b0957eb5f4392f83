#include "Platform/Desktop/X11/X11Workspace.h"

#include "Platform/Desktop/Linux/DesktopEntries.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {
// Longest property we read: WM_CLASS is two short names.
constexpr std::uint32_t maximumPropertyWords = 1024;
} // namespace

X11Workspace::X11Workspace()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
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
}

X11Workspace::~X11Workspace()
{
    if (connection_)
        xcb_disconnect(connection_);
}

std::uint32_t X11Workspace::atom(const char* name) const
{
    const auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const std::uint32_t result = reply->atom;
    std::free(reply);
    return result;
}

std::optional<QByteArray> X11Workspace::property(std::uint32_t window, std::uint32_t atom, std::uint32_t type) const
{
    const auto cookie = xcb_get_property(connection_, 0, window, atom, type, 0, maximumPropertyWords);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<QByteArray> value;
    const int length = xcb_get_property_value_length(reply);
    if (reply->type == type && length > 0)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    std::free(reply);
    return value;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() const
{
    if (!connection_ || activeWindowAtom_ == XCB_ATOM_NONE)
        return std::nullopt;
    const auto active = property(root_, activeWindowAtom_, XCB_ATOM_WINDOW);
    if (!active || active->size() < 4)
        return std::nullopt;
    std::uint32_t window = 0;
    std::memcpy(&window, active->constData(), sizeof window);
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;

    // WM_CLASS holds "instance\0class\0".
    const auto windowClass = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!windowClass)
        return std::nullopt;
    const QList<QByteArray> parts = windowClass->split('\0');
    const QString instance = QString::fromLocal8Bit(parts.value(0));
    const QString className = QString::fromLocal8Bit(parts.value(1));
    if (instance.isEmpty() && className.isEmpty())
        return std::nullopt;

    RunningApplication application;
    application.windowId = window;
    if (const auto pid = property(window, pidAtom_, XCB_ATOM_CARDINAL); pid && pid->size() >= 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, pid->constData(), sizeof value);
        application.processIdentifier = value;
    }
    if (const auto entry = DesktopEntries::system().entryForWindowClass(instance, className)) {
        application.bundleIdentifier = entry->id;
        application.localizedName = entry->name;
    } else {
        application.bundleIdentifier = className.isEmpty() ? instance : className;
        application.localizedName = application.bundleIdentifier;
    }
    return application;
}
