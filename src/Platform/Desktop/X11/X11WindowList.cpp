/*
 * Finds the topmost window under a screen point that counts as a target and tells which program it
 * belongs to. windowAt reads the root window's stacking list, has countsAsTarget question the
 * server about one window after another, and passes over windows of this process. Only the atoms
 * are kept between calls, so each search sees the windows as they are then.
 */
#include "Platform/Desktop/X11/X11WindowList.h"

#include <QCoreApplication>
#include <QList>
#include <QRect>

#include <cstdlib>
#include <cstring>
#include <tuple>
#include <xcb/xcb.h>

namespace {
// The longest window list read here.
constexpr std::uint32_t maximumPropertyWords = 65536;
// _NET_WM_WINDOW_OPACITY: 0xFFFFFFFF is opaque.
constexpr double opacityScale = 4294967295.0;
constexpr double visibleOpacity = 0.01;

// A trailing part of a word is dropped: 10 bytes give 2 values. Copying asks no alignment of the
// bytes.
QList<std::uint32_t> words(const QByteArray& bytes)
{
    QList<std::uint32_t> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.constData(), values.size() * 4);
    return values;
}
} // namespace

X11WindowList::X11WindowList(const QByteArray& display)
    : x11_(display)
{
    stackingAtom_ = x11_.atom("_NET_CLIENT_LIST_STACKING");
    pidAtom_ = x11_.atom("_NET_WM_PID");
    stateAtom_ = x11_.atom("_NET_WM_STATE");
    aboveAtom_ = x11_.atom("_NET_WM_STATE_ABOVE");
    opacityAtom_ = x11_.atom("_NET_WM_WINDOW_OPACITY");
}

bool X11WindowList::countsAsTarget(std::uint32_t window, const QPoint& point) const
{
    xcb_connection_t* connection = x11_.get();
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    // A window may vanish after the list was read; a missing reply then rules it out, here and in
    // the two questions below.
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable)
        return false;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return false;
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, x11_.root(), 0, 0), nullptr);
    if (!origin)
        return false;
    const QRect frame(QPoint(origin->dst_x, origin->dst_y), size);
    std::free(origin);
    if (!frame.contains(point))
        return false;
    // A window held above the others is passed over, so that the search goes on to what lies
    // beneath it.
    if (const auto state = x11_.property(window, stateAtom_, XCB_ATOM_ATOM); state && words(*state).contains(aboveAtom_))
        return false;
    // The bound falls between 42949672, which is ruled out, and 42949673, which counts. A window
    // without the property counts as opaque.
    if (const auto opacity = x11_.cardinal(window, opacityAtom_, XCB_ATOM_CARDINAL))
        return *opacity / opacityScale > visibleOpacity;
    return true;
}

std::optional<ActiveWindow::Info> X11WindowList::windowAt(const QPoint& screenPoint) const
{
    const auto stacking = x11_.property(x11_.root(), stackingAtom_, XCB_ATOM_WINDOW, maximumPropertyWords);
    if (!stacking)
        return std::nullopt;
    const QList<std::uint32_t> windows = words(*stacking);
    // The last entry is the topmost window, hence the walk from the end.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (!countsAsTarget(*it, screenPoint))
            continue;
        ActiveWindow::Info info;
        info.id = *it;
        info.processIdentifier = x11_.cardinal(*it, pidAtom_, XCB_ATOM_CARDINAL).value_or(0);
        // A window that gives no process has 0 here, so it is not mistaken for one of ours.
        if (info.processIdentifier == QCoreApplication::applicationPid())
            continue;
        if (const auto windowClass = x11_.windowClass(*it))
            std::tie(info.instanceName, info.className) = *windowClass;
        return info;
    }
    return std::nullopt;
}
