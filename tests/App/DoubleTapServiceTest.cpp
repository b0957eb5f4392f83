#include "App/DoubleTapService.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <vector>

namespace {
using Mod = AppSettings::DoubleTapModifier;
constexpr std::uint64_t shift = ModifierTapSource::shiftFlag;
constexpr std::uint64_t option = ModifierTapSource::optionFlag;
constexpr std::uint64_t command = ModifierTapSource::commandFlag;
constexpr std::uint64_t capsLock = 0x10000;
constexpr std::uint64_t fn = 0x800000;

// A source whose start can be made to fail; it reports what tests emit.
class ScriptedTapSource final : public ModifierTapSource {
public:
    bool allowStart = true;
    int starts = 0;
    bool start() override
    {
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
    double time;
};

int countDoubleTaps(Mod target, const std::vector<Step>& steps)
{
    int taps = 0;
    DoubleTapService service(nullptr, [&] { ++taps; });
    service.targetModifier = target;
    for (const Step& s : steps)
        service.handleFlagsChanged(s.flags, s.time);
    QCoreApplication::processEvents();
    return taps;
}
} // namespace

TEST(DoubleTapService, CountsPressesOfTheTargetAlone)
{
    struct Case {
        const char* name;
        Mod target;
        std::vector<Step> steps;
        int expected;
    };
    const Case cases[] = {
        {"two presses 0.3 s apart", Mod::option, {{option, 10.0}, {0, 10.1}, {option, 10.3}, {0, 10.4}}, 1},
        {"two presses 0.5 s apart", Mod::option, {{option, 10.0}, {0, 10.1}, {option, 10.5}, {0, 10.6}}, 0},
        {"held while reported again counts once", Mod::option,
         {{option, 10.0}, {option | capsLock, 10.1}, {option, 10.2}}, 0},
        {"caps lock and fn do not matter", Mod::shift,
         {{shift | capsLock, 10.0}, {capsLock, 10.1}, {shift | capsLock | fn, 10.2}}, 1},
        {"another modifier held cancels every press", Mod::option,
         {{option | command, 10.0}, {command, 10.1}, {option | command, 10.2}}, 0},
        {"three quick presses give one", Mod::command,
         {{command, 1.0}, {0, 1.05}, {command, 1.1}, {0, 1.15}, {command, 1.2}}, 1},
        {"four quick presses give two", Mod::command,
         {{command, 1.0}, {0, 1.05}, {command, 1.1}, {0, 1.15}, {command, 1.2}, {0, 1.25}, {command, 1.3}}, 2},
        // Option held, Shift pressed (cancel), Shift released with Option still
        // held (a new press), Option released and pressed again quickly.
        {"cancel then release of the other key counts as a press", Mod::option,
         {{option, 5.0}, {option | shift, 5.1}, {option, 5.2}, {0, 5.3}, {option, 5.5}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countDoubleTaps(c.target, c.steps), c.expected);
    }
}

TEST(DoubleTapService, CallbackIsPostedNotCalledInline)
{
    int taps = 0;
    DoubleTapService service(nullptr, [&] { ++taps; });
    service.handleFlagsChanged(option, 1.0);
    service.handleFlagsChanged(0, 1.1);
    service.handleFlagsChanged(option, 1.2);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(service.tapCount, 0);
    EXPECT_EQ(service.lastModifierDownTime, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(taps, 1);
}

TEST(DoubleTapService, StartAndStopFollowTheSource)
{
    ScriptedTapSource source;
    DoubleTapService service(&source, [] {});
    source.allowStart = false;
    EXPECT_FALSE(service.start());
    EXPECT_FALSE(service.isRunning());

    source.allowStart = true;
    EXPECT_TRUE(service.start());
    EXPECT_TRUE(service.start());
    EXPECT_EQ(source.starts, 2); // the second start did not start the source again

    service.tapCount = 1;
    service.isModifierDown = true;
    service.lastModifierDownTime = 3;
    service.stop();
    EXPECT_FALSE(source.isRunning());
    EXPECT_EQ(service.tapCount, 0);
    EXPECT_FALSE(service.isModifierDown);
    EXPECT_EQ(service.lastModifierDownTime, 0);
    service.stop(); // safe when stopped
}

TEST(DoubleTapService, SourceEventsReachTheCounterWhileRunning)
{
    ScriptedTapSource source;
    int taps = 0;
    DoubleTapService service(&source, [&] { ++taps; });
    ASSERT_TRUE(service.start());
    QCoreApplication::processEvents(); // settings refresh of the target
    service.targetModifier = Mod::shift;
    emit source.flagsChanged(shift);
    emit source.flagsChanged(0);
    emit source.flagsChanged(shift);
    QCoreApplication::processEvents();
    EXPECT_EQ(taps, 1);
    service.stop();
    emit source.flagsChanged(shift);
    EXPECT_FALSE(service.isModifierDown);
}
