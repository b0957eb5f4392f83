/*
 * Follows which modifier keys are held anywhere in the X session and tells when the set of
 * modifiers changes or another key goes down. start() opens a connection, selects raw key events
 * on the root window and lets a socket notifier call readEvents(), which keeps the held keycodes
 * in heldModifierKeys_. The flags sent out are computed afresh from that set, and stop() undoes it
 * all, so that start() can be called again.
 */
#include "Platform/Desktop/X11/X11ModifierTapSource.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

X11ModifierTapSource::X11ModifierTapSource(QObject* parent)
    : ModifierTapSource(parent)
{
}

X11ModifierTapSource::~X11ModifierTapSource()
{
    stop();
}

bool X11ModifierTapSource::start()
{
    if (display_)
        return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    // The opcode is kept because readEvents() recognises XInput events by it. The version has to
    // be agreed with the server before other XInput2 requests.
    if (!XQueryExtension(display, "XInputExtension", &xiOpcode_, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return false;
    }
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawKeyPress);
    XISetMask(mask, XI_RawKeyRelease);
    XIEventMask eventMask{XIAllMasterDevices, sizeof(mask), mask};
    XISelectEvents(display, DefaultRootWindow(display), &eventMask, 1);
    XFlush(display);

    display_ = display;
    // Modifiers already down at this moment are not known and count from their next press.
    heldModifierKeys_.clear();
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11ModifierTapSource::readEvents);
    return true;
}

void X11ModifierTapSource::stop()
{
    // The notifier goes first, as it watches the descriptor that XCloseDisplay closes.
    notifier_.reset();
    if (display_) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    heldModifierKeys_.clear();
}

std::uint64_t X11ModifierTapSource::flagForKeycode(unsigned keycode) const
{
    // Group 0, level 0 is read whatever the active layout or Shift state, so a key has the same
    // flag at its press and its release.
    switch (XkbKeycodeToKeysym(display_, static_cast<KeyCode>(keycode), 0, 0)) {
    case XK_Shift_L:
    case XK_Shift_R:
        return Qt::ShiftModifier;
    case XK_Control_L:
    case XK_Control_R:
        return Qt::ControlModifier;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return Qt::AltModifier;
    case XK_Super_L:
    case XK_Super_R:
        return Qt::MetaModifier;
    default:
        return 0;
    }
}

std::uint64_t X11ModifierTapSource::currentFlags() const
{
    std::uint64_t flags = 0;
    // Keys are stored rather than flags: releasing the left Shift while the right one is down
    // leaves ShiftModifier set.
    for (unsigned keycode : heldModifierKeys_)
        flags |= flagForKeycode(keycode);
    return flags;
}

void X11ModifierTapSource::readEvents()
{
    // display_ is tested again on each pass, since a slot connected to the signals may call
    // stop().
    while (display_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != xiOpcode_ || !XGetEventData(display_, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        // Copied out before XFreeEventData, after which raw is no longer valid.
        const unsigned keycode = static_cast<unsigned>(raw->detail);
        const bool press = cookie->evtype == XI_RawKeyPress;
        XFreeEventData(display_, cookie);
        if (flagForKeycode(keycode) == 0) {
            if (press)
                emit otherKeyPressed();
            continue;
        }
        const std::uint64_t before = currentFlags();
        if (press)
            heldModifierKeys_.insert(keycode);
        else
            heldModifierKeys_.remove(keycode);
        // Like a flags-changed event: only a change of the held set is news.
        if (const std::uint64_t after = currentFlags(); after != before)
            emit flagsChanged(after);
    }
}
