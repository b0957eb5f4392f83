/*
 * Checks global shortcuts in two layers. GlobalShortcut ties a name to a key combination, an
 * action and a stored user choice, and is tested over a fake grabber whose signal is emitted by
 * hand and whose held and taken sets can be inspected. The real X11 grabber is then tested on a
 * private X server with a simulated key press. In the first layer a name is declared with its
 * default before it is enabled, and only an enabled name holds a grab.
 */
#include "Platform/Desktop/GlobalShortcut.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Desktop/X11/X11KeyGrabber.h"
#include "support/FakeKeyGrabber.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <set>

namespace {
// The same string names the shortcut in the library and its entry in the user defaults.
const QString panel = QString::fromLatin1(GlobalShortcut::togglePanel);
const QKeyCombination metaSpace{Qt::MetaModifier, Qt::Key_Space};

// Grabs everything except the combinations listed as taken.
using ScriptedGrabber = FakeKeyGrabber;
} // namespace

TEST(GlobalShortcut, EnabledShortcutRunsItsActionAndDisableKeepsTheAction)
{
    TempDir dir;
    UserDefaults defaults(dir.file(QStringLiteral("d.json")));
    ScriptedGrabber grabber;
    GlobalShortcut library(defaults, &grabber);
    library.declare(panel, metaSpace);
    int toggles = 0;
    library.onKeyDown(panel, [&] { ++toggles; });

    // The fake can report a combination nobody has grabbed, so the library itself has to ignore
    // presses for a name that is not enabled.
    emit grabber.activated(metaSpace);
    EXPECT_EQ(toggles, 0); // not enabled yet
    library.enable({panel});
    EXPECT_TRUE(library.isAvailable(panel));
    emit grabber.activated(metaSpace);
    EXPECT_EQ(toggles, 1);

    library.disable({panel});
    EXPECT_TRUE(grabber.held.empty());
    emit grabber.activated(metaSpace);
    EXPECT_EQ(toggles, 1);
    // No second onKeyDown() is made, so the count can only reach 2 if disabling gave up the grab
    // but kept the action.
    library.enable({panel});
    emit grabber.activated(metaSpace);
    EXPECT_EQ(toggles, 2);
}

TEST(GlobalShortcut, CanHoldTellsATakenCombinationWithoutKeepingATrialGrab)
{
    TempDir dir;
    UserDefaults defaults(dir.file(QStringLiteral("d.json")));
    ScriptedGrabber grabber;
    const QKeyCombination ctrlAltK{Qt::ControlModifier | Qt::AltModifier, Qt::Key_K};
    // The fake refuses combinations in this set, as if another program held them.
    grabber.taken.insert(ctrlAltK.toCombined());
    GlobalShortcut library(defaults, &grabber);
    library.declare(panel, metaSpace);
    library.enable({panel});
    EXPECT_FALSE(library.canHold(ctrlAltK));
    // Ours already: no second grab needed.
    EXPECT_TRUE(library.canHold(metaSpace));
    const QKeyCombination ctrlAltJ{Qt::ControlModifier | Qt::AltModifier, Qt::Key_J};
    EXPECT_TRUE(library.canHold(ctrlAltJ));
    // Asking about Ctrl+Alt+J may grab it for a trial, but afterwards only the enabled Meta+Space
    // may remain held.
    EXPECT_EQ(grabber.held, std::set<int>{metaSpace.toCombined()});
    // Without a grabber nothing can be held, so even a free combination is refused.
    EXPECT_FALSE(GlobalShortcut(defaults, nullptr).canHold(ctrlAltJ));
}

TEST(GlobalShortcut, UserChoicePersistsUnderTheNameAndATakenKeyIsUnavailable)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("d.json"));
    UserDefaults defaults(path);
    ScriptedGrabber grabber;
    // The key is taken before enable() runs, so the grab fails. The shortcut is still reported as
    // chosen; only its availability is false.
    grabber.taken.insert(metaSpace.toCombined());
    GlobalShortcut library(defaults, &grabber);
    library.declare(panel, metaSpace);
    library.enable({panel});
    EXPECT_FALSE(library.isAvailable(panel));
    EXPECT_EQ(library.shortcut(panel), metaSpace);

    const QKeyCombination ctrlShiftV{Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V};
    // The name is already enabled, so a new combination is grabbed at once, without another
    // enable().
    library.setShortcut(panel, ctrlShiftV);
    EXPECT_TRUE(library.isAvailable(panel));
    EXPECT_EQ(grabber.held, std::set<int>{ctrlShiftV.toCombined()});
    // A second UserDefaults on the same path reads the file afresh, which proves that the choice
    // reached the disk.
    EXPECT_EQ(UserDefaults(path).stringValue(panel), QStringLiteral("Ctrl+Shift+V"));

    // Choosing no shortcut is a choice of its own: it does not bring the default back. That takes
    // resetToDefault(), which also removes the stored entry.
    library.setShortcut(panel, std::nullopt);
    EXPECT_FALSE(library.shortcut(panel).has_value());
    EXPECT_TRUE(grabber.held.empty());
    library.resetToDefault(panel);
    EXPECT_EQ(library.shortcut(panel), metaSpace);
    EXPECT_FALSE(UserDefaults(path).contains(panel));
}

TEST(GlobalShortcut, KeyEquivalentNamesTheKey)
{
    EXPECT_EQ(GlobalShortcut::keyEquivalent(metaSpace), QStringLiteral("Space"));
    EXPECT_EQ(GlobalShortcut::keyEquivalent(QKeyCombination(Qt::ControlModifier, Qt::Key_K)), QStringLiteral("K"));
    EXPECT_EQ(GlobalShortcut::keyEquivalentModifiers(metaSpace), Qt::MetaModifier);
}

TEST(X11KeyGrabber, GrabbedKeyPressedOnTheDisplayIsReported)
{
    XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << server.skipReason().toStdString();
    // Set before either grabber exists, so both connect to the private server and not to the
    // desktop of whoever runs the test.
    qputenv("DISPLAY", server.display().toLocal8Bit());
    X11KeyGrabber grabber;
    int presses = 0;
    QObject::connect(&grabber, &KeyGrabber::activated, &grabber, [&](QKeyCombination c) {
        EXPECT_EQ(c, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K));
        ++presses;
    });
    ASSERT_TRUE(grabber.grab(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K)));
    // A second client cannot take a combination we hold.
    X11KeyGrabber rival;
    EXPECT_FALSE(rival.grab(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K)));

    if (!server.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}))
        GTEST_SKIP() << "xdotool is not installed";
    QElapsedTimer wait;
    wait.start();
    // The press arrives through the X connection, so the event loop must run. The time limit turns
    // a lost press into a failure instead of a hang.
    while (presses == 0 && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(presses, 1);
    qunsetenv("DISPLAY");
}
