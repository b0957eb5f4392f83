// The window hints against a real X server. The parent test starts Xvfb and
// runs this binary again on it (X11WindowHintsChild.*), since the Qt
// application of a test binary is created, on its platform, before any test runs.
#include "Platform/Desktop/X11/X11WindowHints.h"
#include "support/XvfbChildRun.h"

#include <QGuiApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

namespace {

const char* const childMarker = "STOVARY_WINDOW_HINTS_CHILD";

bool isChild()
{
    return qEnvironmentVariableIsSet(childMarker);
}

// A compositing manager as the display server sees one: a client of its
// own that owns the _NET_WM_CM_S0 selection until it disconnects.
class StandInCompositor {
public:
    StandInCompositor()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        const char* name = "_NET_WM_CM_S0";
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t selection = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(connection_, window, selection, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }
    ~StandInCompositor() { stop(); }
    // As a compositor that quits: its connection, and so the selection, go.
    void stop()
    {
        if (connection_)
            xcb_disconnect(connection_);
        connection_ = nullptr;
    }

private:
    xcb_connection_t* connection_;
};

// The number the display server gives the next request on Qt's connection.
unsigned int nextRequest()
{
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    return xcb_no_operation(connection).sequence + 1;
}

} // namespace

TEST(X11WindowHints, FollowTheCompositorUnderXvfb)
{
    if (isChild())
        GTEST_SKIP() << "the parent test runs only outside the X server";
    const XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << server.skipReason().toStdString();
    const XvfbChildRun child =
        XvfbChildRun::start(server, QStringLiteral("X11WindowHintsChild.*"), QString::fromLatin1(childMarker));
    child.expectEveryTestPassed();
}

TEST(X11WindowHintsChild, TheCompositingAnswerFollowsTheSelectionOwnerWithoutAskingTheServerAgain)
{
    if (!isChild())
        GTEST_SKIP() << "run on Xvfb by X11WindowHints.FollowTheCompositorUnderXvfb";
    X11WindowHints hints;
    int changes = 0;
    QObject::connect(&hints, &WindowHints::compositingChanged, [&changes] { ++changes; });
    EXPECT_FALSE(hints.isCompositing()) << "a bare X server has no compositing manager";

    // The change comes to the hints without a question: the panel repaints on it.
    StandInCompositor compositor;
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 5000));
    EXPECT_TRUE(hints.isCompositing());

    // Asked again after the age an answer would be kept for, the hints still
    // send the display server nothing.
    const unsigned int before = nextRequest();
    hints.isCompositing();
    QThread::msleep(2 * X11WindowHints::compositingAnswerAge.count());
    EXPECT_TRUE(hints.isCompositing());
    EXPECT_EQ(nextRequest(), before + 1) << "only the no-operation of the count went out";

    compositor.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 2; }, 5000));
    EXPECT_FALSE(hints.isCompositing());
}
