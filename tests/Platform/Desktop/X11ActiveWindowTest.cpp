/*
 * Drives X11ActiveWindow against a private Xvfb server with openbox running on it, and once
 * against a display that cannot be reached. A second X connection plays the part of the desktop's
 * other programs: it opens windows with a known class and pid, and the layer under test must
 * report and activate them. Server, window manager and client act asynchronously, so state that
 * needs time to settle is polled and not read once. The server has to be up before openbox starts,
 * and openbox has to manage the display before windows are opened.
 */
#include "Platform/Desktop/X11/X11ActiveWindow.h"
#include "support/XvfbServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {
// A client of the test's own: plain top-level windows with WM_CLASS and a pid.
struct Client {
    explicit Client(const QByteArray& display)
        : connection(xcb_connect(display.constData(), nullptr))
    {
    }
    ~Client() { xcb_disconnect(connection); }

    xcb_atom_t atom(const char* name)
    {
        // The zero asks the server to create the atom if no client has named it yet. The reply is
        // allocated for the caller, hence the free; a failed request gives a null reply and so
        // XCB_ATOM_NONE.
        auto* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return result;
    }

    xcb_window_t open(const QByteArray& windowClass, uint32_t pid)
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 200, 100, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // WM_CLASS is two strings in one property, instance name first, each ended by a null byte:
        // "Editor" becomes "editor\0Editor\0", 14 bytes. The test reads both halves back
        // separately.
        const QByteArray both = windowClass.toLower() + '\0' + windowClass + '\0';
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
            static_cast<uint32_t>(both.size()), both.constData());
        // Both properties are set before the window is mapped, so a window manager that reacts to
        // the mapping finds them in place.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(connection, window);
        // Requests wait in the client's buffer until flushed; without this the map request might
        // never reach the server while the test polls.
        xcb_flush(connection);
        return window;
    }

    xcb_connection_t* connection;
};

// openbox on the test's display, stopped when the test ends by any path.
struct WindowManager {
    explicit WindowManager(const QString& display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("openbox"), {});
    }
    ~WindowManager()
    {
        // Asks politely first and kills only after three seconds, so that no openbox outlives the
        // test.
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    QProcess process;
};

// Polls every 20 ms for about five seconds, then tries once more so that a change during the last
// sleep still counts. The condition runs many times, so any side effect in it must bear repeating.
bool eventually(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return condition();
}
} // namespace

TEST(X11ActiveWindow, WithoutADisplayNothingIsKnownAndNothingActivates)
{
    X11ActiveWindow layer("unix:/nonexistent-display-for-tests:0");
    EXPECT_FALSE(layer.active().has_value());
    EXPECT_FALSE(layer.exists(0x400001));
    EXPECT_FALSE(layer.currentDesktop().has_value());
    EXPECT_FALSE(layer.activate(0x400001));
}

TEST(X11ActiveWindow, ReadsTheActiveWindowAndActivatesAnotherThroughTheWindowManager)
{
    const XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << server.skipReason().toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        GTEST_SKIP() << "openbox is not installed";
    // Declared after the server and before the client: destruction runs in reverse, so the client
    // disconnects first and openbox stops while its display still exists.
    const WindowManager windowManager(server.display());
    const QByteArray display = server.display().toLatin1();
    X11ActiveWindow layer(display);
    ASSERT_TRUE(eventually([&] { return layer.currentDesktop().has_value(); })) << "openbox did not start";

    Client client(display);
    const xcb_window_t editor = client.open("Editor", 4242);
    // A window mapped while openbox still starts may not get the focus: ask for it.
    ASSERT_TRUE(eventually([&] {
        if (layer.active() && layer.active()->id == editor)
            return true;
        layer.activate(editor);
        return false;
    }));
    const auto info = layer.active();
    EXPECT_EQ(info->processIdentifier, 4242);
    EXPECT_EQ(info->instanceName, QStringLiteral("editor"));
    EXPECT_EQ(info->className, QStringLiteral("Editor"));
    EXPECT_EQ(layer.desktopOf(editor), layer.currentDesktop());

    const xcb_window_t terminal = client.open("Terminal", 4343);
    // No activation is requested here: the newly mapped window must get the focus from openbox.
    // Waiting for that makes the next activation a real change from terminal back to editor.
    ASSERT_TRUE(eventually([&] { return layer.active() && layer.active()->id == terminal; }));
    EXPECT_TRUE(layer.activate(editor));
    EXPECT_TRUE(eventually([&] { return layer.active() && layer.active()->id == editor; }));

    xcb_destroy_window(client.connection, terminal);
    xcb_flush(client.connection);
    EXPECT_TRUE(eventually([&] { return !layer.exists(terminal); }));
    EXPECT_TRUE(layer.exists(editor));
}
