/*
 * Opens a private connection to the X server and wraps the property reads made over it. The
 * constructor sets the connection and the root window together, once the screen is found, so a
 * failure on the way leaves both empty and later reads return early. Single values and the window
 * class go through the same property read, which turns an error into an absent value. Each request
 * waits for its answer, so it costs a round trip.
 */
#include "Platform/Desktop/X11/X11Connection.h"

#include <QList>
#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

X11Connection::X11Connection(const QByteArray& display)
{
    if (display.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    // xcb_connect returns an object even on failure, and that object must be released as well.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The number comes from the display name: ":0.1" gives 1, so one step reaches the second
    // screen.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    root_ = screens.data->root;
}

X11Connection::~X11Connection()
{
    if (connection_)
        xcb_disconnect(connection_);
}

std::uint32_t X11Connection::atom(const char* name) const
{
    if (!connection_)
        return XCB_ATOM_NONE;
    // The 0 lets the server create an unknown atom, so a name nobody has used yet still gets one.
    const auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const std::uint32_t result = reply->atom;
    std::free(reply);
    return result;
}

std::optional<QByteArray> X11Connection::property(
    std::uint32_t window, std::uint32_t atom, std::uint32_t type, std::uint32_t maximumWords) const
{
    if (!connection_ || atom == XCB_ATOM_NONE || window == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto cookie = xcb_get_property(connection_, 0, window, atom, type, 0, maximumWords);
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, &error);
    std::free(error);
    if (!reply)
        return std::nullopt;
    std::optional<QByteArray> value;
    const int length = xcb_get_property_value_length(reply);
    // A property of another type comes back without its value, and an empty one counts as absent.
    if (reply->type == type && length > 0)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    std::free(reply);
    return value;
}

std::optional<std::uint32_t> X11Connection::cardinal(std::uint32_t window, std::uint32_t atom, std::uint32_t type) const
{
    const auto bytes = property(window, atom, type);
    if (!bytes || bytes->size() < 4)
        return std::nullopt;
    std::uint32_t value = 0;
    std::memcpy(&value, bytes->constData(), sizeof value);
    return value;
}

std::optional<std::pair<QString, QString>> X11Connection::windowClass(std::uint32_t window) const
{
    // WM_CLASS holds "instance\0class\0".
    const auto bytes = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!bytes)
        return std::nullopt;
    // "a\0B\0" splits into "a", "B" and an empty rest; value() gives an empty string for a part
    // that is missing.
    const QList<QByteArray> parts = bytes->split('\0');
    return std::pair{QString::fromLocal8Bit(parts.value(0)), QString::fromLocal8Bit(parts.value(1))};
}
