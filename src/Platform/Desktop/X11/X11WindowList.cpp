#include "Platform/Desktop/X11/X11WindowList.h"

#include <QCoreApplication>
#include <QList>
#include <QRect>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {
// The longest window list or property read here.
constexpr std::uint32_t maximumPropertyWords = 65536;
// _NET_WM_WINDOW_OPACITY: 0xFFFFFFFF is opaque.
constexpr double opacityScale = 4294967295.0;
constexpr double visibleOpacity = 0.01;

QList<std::uint32_t> words(const QByteArray& bytes)
{
    QList<std::uint32_t> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.constData(), values.size() * 4);
    return values;
}
} // namespace

X11WindowList::X11WindowList(const QByteArray& display)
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
    stackingAtom_ = atom("_NET_CLIENT_LIST_STACKING");
    pidAtom_ = atom("_NET_WM_PID");
    stateAtom_ = atom("_NET_WM_STATE");
    aboveAtom_ = atom("_NET_WM_STATE_ABOVE");
    opacityAtom_ = atom("_NET_WM_WINDOW_OPACITY");
}

X11WindowList::~X11WindowList()
{
    if (connection_)
        xcb_disconnect(connection_);
}

std::uint32_t X11WindowList::atom(const char* name) const
{
    const auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const std::uint32_t result = reply->atom;
    std::free(reply);
    return result;
}

std::optional<QByteArray> X11WindowList::property(std::uint32_t window, std::uint32_t atom, std::uint32_t type) const
{
    if (atom == XCB_ATOM_NONE)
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

bool X11WindowList::countsAsTarget(std::uint32_t window, const QPoint& point) const
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable)
        return false;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    if (!geometry)
        return false;
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
    if (!origin)
        return false;
    const QRect frame(QPoint(origin->dst_x, origin->dst_y), size);
    std::free(origin);
    if (!frame.contains(point))
        return false;
    if (const auto state = property(window, stateAtom_, XCB_ATOM_ATOM); state && words(*state).contains(aboveAtom_))
        return false;
    if (const auto opacity = property(window, opacityAtom_, XCB_ATOM_CARDINAL); opacity && opacity->size() >= 4)
        return words(*opacity).front() / opacityScale > visibleOpacity;
    return true;
}

std::optional<ActiveWindow::Info> X11WindowList::windowAt(const QPoint& screenPoint) const
{
    if (!connection_)
        return std::nullopt;
    const auto stacking = property(root_, stackingAtom_, XCB_ATOM_WINDOW);
    if (!stacking)
        return std::nullopt;
    const QList<std::uint32_t> windows = words(*stacking);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (!countsAsTarget(*it, screenPoint))
            continue;
        ActiveWindow::Info info;
        info.id = *it;
        if (const auto pid = property(*it, pidAtom_, XCB_ATOM_CARDINAL); pid && pid->size() >= 4)
            info.processIdentifier = words(*pid).front();
        if (info.processIdentifier == QCoreApplication::applicationPid())
            continue;
        if (const auto windowClass = property(*it, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
            const QList<QByteArray> parts = windowClass->split('\0');
            info.instanceName = QString::fromLocal8Bit(parts.value(0));
            info.className = QString::fromLocal8Bit(parts.value(1));
        }
        return info;
    }
    return std::nullopt;
}
