/*
 * Asks the X server how many keyboard layouts are set up and whether a key combination is already
 * grabbed. Each question opens its own connection and closes it on return, so only the display
 * name is kept between calls. The combination is tested by grabbing it briefly under each lock-key
 * variant, a refusal meaning that it is taken. An empty answer means that the question could not
 * be settled.
 */
#include "Platform/Desktop/X11/X11InputSources.h"

#include "Platform/Desktop/X11/X11Keys.h"

#include <xcb/xcb.h>
// The XKB header names a struct field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

// xcb allocates replies and errors with malloc, hence free; a null one is left alone.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* raw)
{
    return Reply<T>(raw, &std::free);
}

struct Display {
    Connection connection;
    xcb_window_t root = XCB_NONE;
};

std::optional<Display> openDisplay(const QByteArray& name)
{
    int screenNumber = 0;
    Connection connection(xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber));
    // A failed connection is still an object, which the unique_ptr closes on this return.
    if (xcb_connection_has_error(connection.get()))
        return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return std::nullopt;
    const xcb_window_t root = screens.data->root;
    return Display{std::move(connection), root};
}

} // namespace

X11InputSources::X11InputSources(QByteArray displayName)
    : displayName_(std::move(displayName))
{
}

std::optional<int> X11InputSources::keyboardLayoutCount() const
{
    const auto display = openDisplay(displayName_);
    if (!display)
        return std::nullopt;
    xcb_connection_t* connection = display->connection.get();
    // Must precede the other XKB requests: the server refuses them until the client has negotiated
    // a version.
    const auto use = reply(xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
    if (!use || !use->supported)
        return std::nullopt;
    const auto controls =
        reply(xcb_xkb_get_controls_reply(connection, xcb_xkb_get_controls(connection, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    if (!controls)
        return std::nullopt;
    return controls->numGroups;
}

std::optional<bool> X11InputSources::isKeyCombinationTaken(QKeyCombination combination) const
{
    const auto keysym = X11Keys::keysymForKey(combination.key());
    if (!keysym)
        return std::nullopt;
    const auto display = openDisplay(displayName_);
    if (!display)
        return std::nullopt;
    xcb_connection_t* connection = display->connection.get();
    const auto keycode = X11Keys::keycodeForKeysym(connection, *keysym);
    if (!keycode)
        return std::nullopt;
    // Other clients grab the combination with Caps Lock and Num Lock (Mod2)
    // too, since those would otherwise stop the key from matching.
    const auto variants = X11Keys::lockVariants(X11Keys::modifierMask(combination.keyboardModifiers()));
    std::optional<bool> taken = false;
    for (const uint16_t modifiers : variants) {
        // The checked request waits for the verdict. As the connection is new, a grab this program
        // holds over another connection is refused like a stranger's.
        const auto error = reply(xcb_request_check(connection,
            xcb_grab_key_checked(
                connection, 1, display->root, modifiers, *keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        if (!error) {
            xcb_ungrab_key(connection, *keycode, display->root, modifiers);
            continue;
        }
        // Any other error leaves the answer unknown, and a later success does not turn it back to
        // false. The loop goes on because a later variant may still prove the combination taken.
        if (error->error_code != XCB_ACCESS) {
            taken = std::nullopt;
            continue;
        }
        taken = true;
        break;
    }
    // The ungrab requests are only queued so far; this sends them before the connection closes.
    xcb_flush(connection);
    return taken;
}
