/*
 * Types a paste chord into the focused window by faking key events over a connection of its own.
 * The constructor keeps the connection in display_ only when XTest answers, and a null display_
 * makes post() fail at once. post() takes the chord's keysyms from keysOf(), turns them into
 * keycodes of the current keyboard, lifts the modifiers in the way, and sends the presses and
 * releases through fakeKey().
 */
#include "Platform/Desktop/X11/X11KeyEventPoster.h"

#include <QList>
#include <QtGlobal>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

struct ChordKeys {
    QList<KeySym> modifiers;
    KeySym key;
};

ChordKeys keysOf(KeyEventPoster::Chord chord)
{
    switch (chord) {
    case KeyEventPoster::Chord::controlV:
        return {{XK_Control_L}, XK_v};
    case KeyEventPoster::Chord::controlShiftV:
        return {{XK_Control_L, XK_Shift_L}, XK_v};
    case KeyEventPoster::Chord::shiftInsert:
        return {{XK_Shift_L}, XK_Insert};
    }
    return {{}, XK_v};
}

// The keymap holds one bit per keycode, lowest bit first: keycode 37 is bit 5 of byte 4.
bool isDown(const char keymap[32], KeyCode keycode)
{
    return (keymap[keycode / 8] >> (keycode % 8)) & 1;
}

} // namespace

X11KeyEventPoster::X11KeyEventPoster(const QByteArray& display)
{
    if (display.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    Display* connection = XOpenDisplay(display.isEmpty() ? nullptr : display.constData());
    if (!connection)
        return;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(connection, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(connection);
        return;
    }
    display_ = connection;
}

X11KeyEventPoster::~X11KeyEventPoster()
{
    if (display_)
        XCloseDisplay(display_);
}

void X11KeyEventPoster::fakeKey(unsigned keycode, bool press)
{
    XTestFakeKeyEvent(display_, keycode, press ? True : False, CurrentTime);
}

bool X11KeyEventPoster::post(Chord chord)
{
    if (!display_)
        return false;
    const ChordKeys keys = keysOf(chord);
    const KeyCode key = XKeysymToKeycode(display_, keys.key);
    QList<KeyCode> modifiers;
    for (KeySym modifier : keys.modifiers)
        modifiers.append(XKeysymToKeycode(display_, modifier));
    // Keycode 0 means that no key carries the keysym. Checked before anything is sent, so that no
    // half chord goes out.
    if (key == 0 || modifiers.contains(KeyCode(0)))
        return false;

    // Modifiers the user still holds (Shift of a plain-text choice, the
    // shortcut's own keys) would turn Ctrl+V into another chord.
    char keymap[32] = {};
    XQueryKeymap(display_, keymap);
    QList<KeyCode> lifted;
    if (XModifierKeymap* map = XGetModifierMapping(display_)) {
        // The map is 8 rows, one per modifier, of max_keypermod keycodes each, with 0 in unused
        // slots. A key listed under two modifiers is lifted once.
        for (int i = 0; i < 8 * map->max_keypermod; ++i) {
            const KeyCode held = map->modifiermap[i];
            if (held != 0 && isDown(keymap, held) && !modifiers.contains(held) && !lifted.contains(held))
                lifted.append(held);
        }
        XFreeModifiermap(map);
    }

    for (KeyCode held : lifted)
        fakeKey(held, false);
    for (KeyCode modifier : modifiers)
        fakeKey(modifier, true);
    fakeKey(key, true);
    fakeKey(key, false);
    // Released in reverse order, then the lifted keys are pressed again, so that the server's
    // state matches the fingers still on them.
    for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it)
        fakeKey(*it, false);
    for (KeyCode held : lifted)
        fakeKey(held, true);
    XFlush(display_);
    return true;
}
