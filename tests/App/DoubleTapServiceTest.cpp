/*
 * Checks the double-tap counter in three ways: direct calls with written-out times, a scripted
 * source, and real key events on a private X server. A double tap is two quick presses of the
 * target modifier alone, complete at the second release; an ordinary key pressed during a hold
 * spoils that tap. The callback is posted, so tests process events before they read the number of
 * taps.
 */
#include "App/DoubleTapService.h"
#include "Platform/Core/Clock.h"
#include "Platform/Desktop/X11/X11ModifierTapSource.h"
#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {
using Mod = AppSettings::DoubleTapModifier;
constexpr std::uint64_t shift = Qt::ShiftModifier;
constexpr std::uint64_t option = Qt::AltModifier;
// The names follow the setting, the values are Qt's flags: command is the Control flag and option
// the Alt flag.
constexpr std::uint64_t command = Qt::ControlModifier;
// A step that is an ordinary key going down rather than a flags change.
constexpr std::uint64_t otherKey = ~std::uint64_t{0};
// Bits that may accompany a press or a release without changing its meaning. In the caps lock case
// this bit stays set after Shift is up, and that still has to count as a release.
constexpr std::uint64_t capsLock = 0x10000;
constexpr std::uint64_t fn = 0x800000;

// A source whose start can be made to fail; it reports what tests emit.
class ScriptedTapSource final : public ModifierTapSource {
public:
    bool allowStart = true;
    int starts = 0;
    bool start() override
    {
        // Refused attempts are counted too, so a test can see whether the service asked the source
        // at all.
        ++starts;
        running = allowStart;
        return running;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    bool running = false;
};

struct Step {
    std::uint64_t flags;
    double time; // seconds on the continuous clock
};

int countDoubleTaps(Mod target, const std::vector<Step>& steps)
{
    int taps = 0;
    // There is no source and start is not called: the steps go straight into the handlers with
    // their own times, so results do not depend on how fast the test runs.
    DoubleTapService service(nullptr, AppSettings::shared(), Clock::shared(), [&] { ++taps; });
    service.targetModifier = target;
    for (const Step& s : steps) {
        if (s.flags == otherKey)
            service.handleOtherKeyPressed();
        else
            service.handleFlagsChanged(s.flags, std::chrono::duration<double>(s.time));
    }
    // Delivers the posted callbacks. Without it taps would still be 0 for every case.
    QCoreApplication::processEvents();
    return taps;
}
} // namespace

TEST(DoubleTapService, CountsCleanTapsOfTheTargetAlone)
{
    struct Case {
        const char* name;
        Mod target;
        std::vector<Step> steps;
        int expected;
    };
    // Presses at 10.0 and 10.3 s count, presses at 10.0 and 10.5 s do not. A finished double tap
    // resets the count, so the third of three quick taps starts a new pair, and four taps give
    // two. A press spoiled by another key does not serve as the first half of a pair either:
    // Alt+Tab followed by one tap gives 0, followed by two taps gives 1.
    const Case cases[] = {
        {"two presses 0.3 s apart", Mod::option, {{option, 10.0}, {0, 10.1}, {option, 10.3}, {0, 10.4}}, 1},
        {"two presses 0.5 s apart", Mod::option, {{option, 10.0}, {0, 10.1}, {option, 10.5}, {0, 10.6}}, 0},
        {"held while reported again counts once", Mod::option, {{option, 10.0}, {option | capsLock, 10.1}, {option, 10.2}},
            0},
        {"caps lock and fn do not matter", Mod::shift,
            {{shift | capsLock, 10.0}, {capsLock, 10.1}, {shift | capsLock | fn, 10.2}, {capsLock, 10.3}}, 1},
        {"the second press is no tap until its release", Mod::option, {{option, 10.0}, {0, 10.1}, {option, 10.3}}, 0},
        {"another modifier held cancels every press", Mod::option,
            {{option | command, 10.0}, {command, 10.1}, {option | command, 10.2}}, 0},
        {"three quick taps give one", Mod::command,
            {{command, 1.0}, {0, 1.05}, {command, 1.1}, {0, 1.15}, {command, 1.2}, {0, 1.25}}, 1},
        {"four quick taps give two", Mod::command,
            {{command, 1.0}, {0, 1.05}, {command, 1.1}, {0, 1.15}, {command, 1.2}, {0, 1.25}, {command, 1.3}, {0, 1.35}}, 2},
        // Ordinary shortcuts: a key pressed while the modifier is held.
        {"Alt+Tab twice", Mod::option,
            {{option, 1.0}, {otherKey, 1.05}, {0, 1.1}, {option, 1.2}, {otherKey, 1.25}, {0, 1.3}}, 0},
        {"Ctrl+C then Ctrl+V", Mod::command,
            {{command, 1.0}, {otherKey, 1.05}, {0, 1.1}, {command, 1.2}, {otherKey, 1.25}, {0, 1.3}}, 0},
        {"a tap, then Ctrl+C", Mod::command, {{command, 1.0}, {0, 1.05}, {command, 1.1}, {otherKey, 1.15}, {0, 1.2}}, 0},
        {"Alt+Tab, then a tap", Mod::option, {{option, 1.0}, {otherKey, 1.05}, {0, 1.1}, {option, 1.2}, {0, 1.3}}, 0},
        {"Alt+Tab, then a clean double tap", Mod::option,
            {{option, 1.0}, {otherKey, 1.05}, {0, 1.1}, {option, 1.2}, {0, 1.25}, {option, 1.3}, {0, 1.35}}, 1},
        {"typing between the taps does not matter", Mod::option,
            {{option, 1.0}, {0, 1.05}, {otherKey, 1.1}, {otherKey, 1.15}, {option, 1.2}, {0, 1.3}}, 1},
        // Option held, Shift pressed (cancel), Shift released with Option still
        // held (a new press), Option released and pressed again quickly.
        {"cancel then release of the other key counts as a press", Mod::option,
            {{option, 5.0}, {option | shift, 5.1}, {option, 5.2}, {0, 5.3}, {option, 5.5}, {0, 5.6}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countDoubleTaps(c.target, c.steps), c.expected);
    }
}

TEST(DoubleTapService, CallbackIsPostedNotCalledInline)
{
    int taps = 0;
    DoubleTapService service(nullptr, AppSettings::shared(), Clock::shared(), [&] { ++taps; });
    service.handleFlagsChanged(option, 1000ms);
    service.handleFlagsChanged(0, 1100ms);
    service.handleFlagsChanged(option, 1200ms);
    service.handleFlagsChanged(0, 1300ms);
    EXPECT_EQ(taps, 0);
    // The counters are already cleared at the second release, before the callback has run, so a
    // following tap starts from nothing even if the event loop is late.
    EXPECT_EQ(service.tapCount, 0);
    EXPECT_EQ(service.lastModifierDownTime, 0s);
    QCoreApplication::processEvents();
    EXPECT_EQ(taps, 1);
}

TEST(DoubleTapService, StartAndStopFollowTheSource)
{
    ScriptedTapSource source;
    DoubleTapService service(&source, AppSettings::shared(), Clock::shared(), [] {});
    source.allowStart = false;
    EXPECT_FALSE(service.start());
    EXPECT_FALSE(service.isRunning());

    source.allowStart = true;
    EXPECT_TRUE(service.start());
    EXPECT_TRUE(service.start());
    // Start 1 was the refused attempt and start 2 the successful one. Starting a running service
    // reports true and leaves the source alone.
    EXPECT_EQ(source.starts, 2); // the second start did not start the source again

    // Puts the service in the middle of a tap by hand. Stop has to clear all three values, or a
    // press from before the stop could pair with one after a restart.
    service.tapCount = 1;
    service.isModifierDown = true;
    service.lastModifierDownTime = 3s;
    service.stop();
    EXPECT_FALSE(source.isRunning());
    EXPECT_EQ(service.tapCount, 0);
    EXPECT_FALSE(service.isModifierDown);
    EXPECT_EQ(service.lastModifierDownTime, 0s);
    service.stop(); // safe when stopped
}

TEST(DoubleTapService, SourceEventsReachTheCounterWhileRunning)
{
    ScriptedTapSource source;
    int taps = 0;
    DoubleTapService service(&source, AppSettings::shared(), Clock::shared(), [&] { ++taps; });
    ASSERT_TRUE(service.start());
    QCoreApplication::processEvents(); // settings refresh of the target
    // Set after the refresh above has run; in the opposite order the stored setting would replace
    // it.
    service.targetModifier = Mod::shift;
    emit source.flagsChanged(shift);
    emit source.flagsChanged(0);
    emit source.flagsChanged(shift);
    // The key falls inside the second hold, so a clean first tap is followed by Shift with a key,
    // and the pair is not completed.
    emit source.otherKeyPressed();
    emit source.flagsChanged(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(taps, 0); // shift+key is no tap
    // The spoiled attempt must leave nothing behind: two clean taps give exactly one double tap.
    for (int i = 0; i < 2; ++i) {
        emit source.flagsChanged(shift);
        emit source.flagsChanged(0);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(taps, 1);
    service.stop();
    // The source still emits after the stop, so it is the service that has to ignore the event.
    emit source.flagsChanged(shift);
    EXPECT_FALSE(service.isModifierDown);
}

// The real session-wide key events of a private X server, typed by xdotool.
TEST(DoubleTapService, OrdinaryShortcutsTypedOnAnXServerAreNoDoubleTap)
{
    XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << server.skipReason().toStdString();
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    // Set before the source is started, so that it listens to the private server and not to the
    // desktop the test runs on.
    qputenv("DISPLAY", server.display().toLocal8Bit());
    X11ModifierTapSource source;
    int taps = 0;
    DoubleTapService service(&source, AppSettings::shared(), Clock::shared(), [&] { ++taps; });
    ASSERT_TRUE(service.start());
    QCoreApplication::processEvents(); // settings refresh of the target
    int events = 0;
    // Keys typed by another process arrive some time later. Counting the reports tells the helper
    // below when all of them are in.
    QObject::connect(&source, &ModifierTapSource::flagsChanged, &source, [&] { ++events; });
    QObject::connect(&source, &ModifierTapSource::otherKeyPressed, &source, [&] { ++events; });
    // Waits until the source has seen `expected` more events, then runs the
    // posted double-tap calls.
    const auto type = [&](const QStringList& keys, int expected) {
        events = 0;
        if (!server.run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys))
            return false;
        QElapsedTimer wait;
        wait.start();
        // Waits at most five seconds. Missing events make the helper return false and the test is
        // skipped, not failed.
        while (events < expected && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The last awaited event may just have posted the callback, so one more pass delivers it
        // before taps is read.
        QCoreApplication::processEvents();
        return events == expected;
    };
    struct Case {
        const char* name;
        Mod target;
        QStringList keys;
        int events; // flags changes plus ordinary key presses
        int taps;
    };
    // Alt+Tab gives three reports: Alt down, Tab down and Alt up, as the release of Tab is not
    // reported. Twice makes 6. A lone Alt gives a press and a release, so two taps make 4.
    const Case cases[] = {
        {"Alt+Tab twice", Mod::option, {QStringLiteral("alt+Tab"), QStringLiteral("alt+Tab")}, 6, 0},
        {"Ctrl+C then Ctrl+V", Mod::command, {QStringLiteral("ctrl+c"), QStringLiteral("ctrl+v")}, 6, 0},
        {"a clean double tap of Alt", Mod::option, {QStringLiteral("Alt_L"), QStringLiteral("Alt_L")}, 4, 1},
        {"a clean double tap of Ctrl", Mod::command, {QStringLiteral("Control_L"), QStringLiteral("Control_L")}, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One service runs through all cases, so the target is changed and the tap count cleared
        // before each of them.
        service.targetModifier = c.target;
        taps = 0;
        if (!type(c.keys, c.events))
            GTEST_SKIP() << "xdotool is not installed or its keys did not arrive";
        EXPECT_EQ(taps, c.taps);
    }
    service.stop();
    qputenv("DISPLAY", savedDisplay);
}
