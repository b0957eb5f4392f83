/*
 * Checks that the X11 source reports the modifier keys of the whole session, by simulating keys on
 * a private X server and collecting the flags it signals. Each report carries the full set of
 * modifiers held at that moment, not the key that changed. A second test covers a display that
 * cannot be reached, where start() has to fail and leave the source stopped.
 */
#include "Platform/Desktop/X11/X11ModifierTapSource.h"
#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <vector>

TEST(X11ModifierTapSource, ReportsModifierPressesAndReleasesOfTheSession)
{
    XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << server.skipReason().toStdString();
    qputenv("DISPLAY", server.display().toLocal8Bit());
    X11ModifierTapSource source;
    std::vector<std::uint64_t> seen;
    QObject::connect(
        &source, &ModifierTapSource::flagsChanged, &source, [&](std::uint64_t flags) { seen.push_back(flags); });
    ASSERT_TRUE(source.start());
    // Starting a source that already runs succeeds as well.
    EXPECT_TRUE(source.start());
    QCoreApplication::processEvents();
    if (!server.run(QStringLiteral("xdotool"),
            {QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("key"), QStringLiteral("a"),
                QStringLiteral("keydown"), QStringLiteral("shift"), QStringLiteral("keyup"), QStringLiteral("shift"),
                QStringLiteral("keyup"), QStringLiteral("ctrl")}))
        GTEST_SKIP() << "xdotool is not installed";
    // Ctrl down gives Ctrl, Shift down gives Ctrl and Shift, Shift up gives Ctrl again and Ctrl up
    // gives 0: four reports for the five keys' worth of input, as "a" adds none.
    const std::vector<std::uint64_t> expected{
        Qt::ControlModifier,
        (Qt::ControlModifier | Qt::ShiftModifier).toInt(),
        Qt::ControlModifier,
        0,
    };
    QElapsedTimer wait;
    wait.start();
    while (seen.size() < expected.size() && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(seen, expected); // the ordinary key "a" is not reported
    source.stop();
    EXPECT_FALSE(source.isRunning());
    qunsetenv("DISPLAY");
}

TEST(X11ModifierTapSource, StartFailsWithoutADisplay)
{
    // The variable belongs to the whole process, so it is saved here and put back after the failed
    // start.
    const QByteArray saved = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":65000");
    X11ModifierTapSource source;
    EXPECT_FALSE(source.start());
    EXPECT_FALSE(source.isRunning());
    qputenv("DISPLAY", saved);
}
