/*
 * Takes global shortcuts from the X server and reports their presses through the activated signal.
 * The first grab() opens the connection and hooks a socket notifier to it; readEvents() then runs
 * whenever the server has sent something. grabs_ ties the two sides together: grab() records the
 * keycode and modifiers it obtained, readEvents() looks presses up there, and ungrab() reads from
 * it what to release.
 */
#include "Platform/Desktop/X11/X11KeyGrabber.h"

#include "Platform/Desktop/X11/X11Keys.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {
constexpr std::uint16_t ignoredMasks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
} // namespace

X11KeyGrabber::X11KeyGrabber(QObject* parent)
    : KeyGrabber(parent)
{
}

X11KeyGrabber::~X11KeyGrabber()
{
    // The notifier watches the connection's descriptor, so it has to go before the connection
    // closes.
    notifier_.reset();
    if (connection_)
        xcb_disconnect(connection_);
}

bool X11KeyGrabber::connectDisplay()
{
    if (connection_)
        return true;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, which still has to be disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    connection_ = connection;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11KeyGrabber::readEvents);
    return true;
}

bool X11KeyGrabber::grab(QKeyCombination combination)
{
    if (!connectDisplay())
        return false;
    const auto keysym = X11Keys::keysymForKey(combination.key());
    const auto found = keysym ? X11Keys::keycodeForKeysym(connection_, *keysym) : std::nullopt;
    if (!found)
        return false;
    const std::uint8_t keycode = *found;
    const std::uint16_t modifiers = X11Keys::modifierMask(combination.keyboardModifiers());
    bool ok = true;
    for (std::uint16_t variant : X11Keys::lockVariants(modifiers)) {
        auto cookie =
            xcb_grab_key_checked(connection_, 1, root_, variant, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            ok = false; // BadAccess: another client holds this combination
            std::free(error);
        }
    }
    // All or nothing: one refused variant gives back the others, or the shortcut would work
    // depending on Caps Lock or Num Lock.
    if (!ok) {
        for (std::uint16_t variant : X11Keys::lockVariants(modifiers))
            xcb_ungrab_key(connection_, keycode, root_, variant);
        xcb_flush(connection_);
        return false;
    }
    // The modifiers are stored without the lock variants, the form readEvents() compares with.
    grabs_.append({combination, keycode, modifiers});
    return true;
}

void X11KeyGrabber::ungrab(QKeyCombination combination)
{
    // Backwards, so that removeAt() does not shift the entries still to be visited.
    for (qsizetype i = grabs_.size() - 1; i >= 0; --i) {
        if (grabs_[i].combination != combination)
            continue;
        for (std::uint16_t variant : X11Keys::lockVariants(grabs_[i].modifiers))
            xcb_ungrab_key(connection_, grabs_[i].keycode, root_, variant);
        grabs_.removeAt(i);
    }
    if (connection_)
        xcb_flush(connection_);
}

void X11KeyGrabber::readEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
            // Drops the locks and, with 0xff, the mouse button bits above the modifiers.
            // Ctrl+Shift with Num Lock on arrives as 0x15 and becomes 0x05.
            const std::uint16_t state = press->state & ~ignoredMasks & 0xff;
            for (const Grab& g : grabs_) {
                if (g.keycode == press->detail && g.modifiers == state) {
                    emit activated(g.combination);
                    break;
                }
            }
        }
        std::free(event);
    }
}
