/*
 * Turns Qt key combinations into key grabs on the X root window and reports their presses through
 * the activated signal. A grab opens the display connection on first use, maps the Qt key to a
 * keysym and that to a keycode, and records the result in grabs_. The socket notifier created with
 * the connection then calls readEvents, which looks each key press up in that list. Keycode and
 * modifier mask are kept beside the combination, so matching and releasing use exactly the values
 * that were grabbed.
 */
#include "Platform/X11/X11KeyGrabber.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {
// The server matches a grab's modifier state exactly, so with Caps Lock or Num Lock (usually Mod2)
// on, a single grab would miss the press. Each combination is therefore grabbed once per entry.
constexpr std::uint16_t lockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr std::uint16_t ignoredMasks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
} // namespace

X11KeyGrabber::X11KeyGrabber(QObject* parent) : KeyGrabber(parent)
{
}

X11KeyGrabber::~X11KeyGrabber()
{
    // The notifier watches the connection's descriptor, which xcb_disconnect closes, so it has to
    // go first.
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
    // xcb_connect returns an object even when it fails, and that object still has to be released.
    // connection_ stays null, so the next grab tries again.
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

std::uint32_t X11KeyGrabber::keysymForKey(Qt::Key key)
{
    // Latin-1 keys share their code with their keysym (lower case for letters).
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<std::uint32_t>(key) - Qt::Key_A + 'a';
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return static_cast<std::uint32_t>(key);
    // Function keysyms are consecutive: F5 gives 0xffbe + 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0xffbe + static_cast<std::uint32_t>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return 0xff1b;
    case Qt::Key_Tab: return 0xff09;
    case Qt::Key_Backspace: return 0xff08;
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Enter: return 0xff8d;
    case Qt::Key_Insert: return 0xff63;
    case Qt::Key_Delete: return 0xffff;
    case Qt::Key_Home: return 0xff50;
    case Qt::Key_End: return 0xff57;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    case Qt::Key_PageUp: return 0xff55;
    case Qt::Key_PageDown: return 0xff56;
    default: return 0;
    }
}

std::uint16_t X11KeyGrabber::modifierMask(Qt::KeyboardModifiers modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

std::uint8_t X11KeyGrabber::keycodeForKeysym(std::uint32_t keysym) const
{
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    auto cookie = xcb_get_keyboard_mapping(connection_, first, static_cast<std::uint8_t>(count));
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(connection_, cookie, nullptr);
    if (!reply)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    std::uint8_t found = 0;
    // The table lists perCode keysyms for one keycode after the other; only the first two of each
    // are searched. With first = 8 and perCode = 7, a match at index 210 is code 30, level 0,
    // hence keycode 38. Zero can mean "not found" because X keycodes start at 8.
    for (int code = 0; code < count && !found; ++code)
        for (int level = 0; level < perCode && level < 2; ++level)
            if (syms[code * perCode + level] == keysym) {
                found = static_cast<std::uint8_t>(first + code);
                break;
            }
    std::free(reply);
    return found;
}

bool X11KeyGrabber::grab(QKeyCombination combination)
{
    if (!connectDisplay())
        return false;
    const std::uint32_t keysym = keysymForKey(combination.key());
    const std::uint8_t keycode = keysym ? keycodeForKeysym(keysym) : 0;
    if (!keycode)
        return false;
    const std::uint16_t modifiers = modifierMask(combination.keyboardModifiers());
    bool ok = true;
    for (std::uint16_t lock : lockMasks) {
        auto cookie = xcb_grab_key_checked(connection_, 1, root_, modifiers | lock, keycode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waits for the server's answer, so a conflict is known before grab returns.
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            ok = false; // BadAccess: another client holds this combination
            std::free(error);
        }
    }
    // One refused lock variant fails the whole grab. The others are released again, or the key
    // would react only under some lock states.
    if (!ok) {
        for (std::uint16_t lock : lockMasks)
            xcb_ungrab_key(connection_, keycode, root_, modifiers | lock);
        xcb_flush(connection_);
        return false;
    }
    grabs_.append({combination, keycode, modifiers});
    return true;
}

void X11KeyGrabber::ungrab(QKeyCombination combination)
{
    // Runs backwards because removeAt shifts the later entries down, and goes on after a match so
    // that duplicates are removed too.
    for (qsizetype i = grabs_.size() - 1; i >= 0; --i) {
        if (grabs_[i].combination != combination)
            continue;
        for (std::uint16_t lock : lockMasks)
            xcb_ungrab_key(connection_, grabs_[i].keycode, root_, grabs_[i].modifiers | lock);
        grabs_.removeAt(i);
    }
    // Requests wait in xcb's buffer until flushed. Before the first successful connection there is
    // nothing to flush.
    if (connection_)
        xcb_flush(connection_);
}

void X11KeyGrabber::readEvents()
{
    // One notifier signal can stand for several events, so the queue is drained.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit only marks events sent by another client, so it is masked off.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
            // Drops the lock bits and everything above the eight modifier bits, such as held mouse
            // buttons. Control with Num Lock arrives as 0x14 and becomes 0x04, the mask stored by
            // grab.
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
