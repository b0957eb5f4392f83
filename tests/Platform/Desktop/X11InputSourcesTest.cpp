/*
 * Checks how X11InputSources counts keyboard layouts and tells whether a key combination is
 * already grabbed, on a private Xvfb server and on an unreachable display. A second X connection
 * takes a passive grab, and the answer for that combination must then turn from free to taken
 * while others stay free. Answers are optionals, so "could not be read" is kept apart from "not
 * taken".
 */
#include "Platform/Desktop/X11/X11InputSources.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {
// Holds a passive grab the way another desktop client would.
struct Grabber {
    explicit Grabber(const QByteArray& display)
        : connection(xcb_connect(display.constData(), nullptr))
    {
    }
    // Disconnecting also releases the grab, since the server drops a client's passive grabs with
    // its connection.
    ~Grabber() { xcb_disconnect(connection); }
    // Looks up the first keycode that carries the keysym and grabs it on the root window. Gives
    // false if the mapping cannot be read, no key carries the keysym, or the server refuses the
    // grab.
    bool grab(uint16_t modifiers, xcb_keysym_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
        // Both ends of the keycode range are valid, hence the one: 8 to 255 is 248 keycodes.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(
                connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)), nullptr),
            &std::free);
        if (!mapping)
            return false;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int i = 0; i < count * mapping->keysyms_per_keycode; ++i) {
            if (keysyms[i] != keysym)
                continue;
            // The table is flat, with a fixed number of keysyms for each keycode. With a first
            // keycode of 8 and 7 keysyms each, index 400 gives 8 + 57 = keycode 65.
            const auto keycode = static_cast<xcb_keycode_t>(setup->min_keycode + i / mapping->keysyms_per_keycode);
            // The checked form waits for the server's verdict, so the grab is in force once this
            // returns.
            xcb_generic_error_t* error = xcb_request_check(connection,
                xcb_grab_key_checked(connection, 1, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            std::free(error);
            return !error;
        }
        return false;
    }
    xcb_connection_t* connection;
};
} // namespace

TEST(X11InputSources, WithoutADisplayBothAnswersAreUnreadable)
{
    const X11InputSources sources("unix:/nonexistent-display-for-tests:0");
    EXPECT_FALSE(sources.keyboardLayoutCount().has_value());
    EXPECT_FALSE(sources.isKeyCombinationTaken(QKeyCombination(Qt::MetaModifier, Qt::Key_Space)).has_value());
}

TEST(X11InputSources, CountsLayoutsAndSeesAKeyHeldByAnotherClient)
{
    const XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << server.skipReason().toStdString();
    const QByteArray display = server.display().toLatin1();
    const X11InputSources sources(display);
    const QKeyCombination metaSpace(Qt::MetaModifier, Qt::Key_Space);

    // Xvfb starts with the one default layout.
    EXPECT_EQ(sources.keyboardLayoutCount(), 1);

    // An empty optional does not equal false, so this also demands that the display could be read.
    EXPECT_EQ(sources.isKeyCombinationTaken(metaSpace), false);
    // Asking leaves no grab behind.
    EXPECT_EQ(sources.isKeyCombinationTaken(metaSpace), false);

    // It must be a connection of its own, because the server refuses a grab only when a different
    // client holds the same combination. The space character serves as the keysym, as Latin-1
    // keysyms equal their character codes.
    Grabber other(display);
    // Held with Num Lock only, as some clients do: still taken.
    ASSERT_TRUE(other.grab(XCB_MOD_MASK_4 | XCB_MOD_MASK_2, ' '));
    EXPECT_EQ(sources.isKeyCombinationTaken(metaSpace), true);
    EXPECT_EQ(sources.isKeyCombinationTaken(QKeyCombination(Qt::ControlModifier, Qt::Key_Space)), false);
    // Function keys are examined too; keys without an X keysym of ours cannot be.
    EXPECT_EQ(sources.isKeyCombinationTaken(QKeyCombination(Qt::MetaModifier, Qt::Key_F5)), false);
    EXPECT_FALSE(sources.isKeyCombinationTaken(QKeyCombination(Qt::MetaModifier, Qt::Key_MediaPlay)).has_value());
}
