/*
 * Checks how the controller switches between the global shortcut and a double-tapped modifier, and
 * how it behaves while the double tap cannot start. A test stores the mode, builds a controller
 * from the fixture's parts and calls applyActivationMode, then reads the outcome from the
 * shortcut's state, the tap source's start count and the clock's pending timers. Retries come due
 * when a test advances the clock, and posted calls take effect once events are processed.
 */
#include "App/ActivationModeController.h"
#include "ShellFixture.h"

#include <QCoreApplication>

using namespace std::chrono_literals;
using Mode = AppSettings::ActivationMode;
using Mod = AppSettings::DoubleTapModifier;

class ActivationModeControllerTest : public ShellFixture {
protected:
    std::unique_ptr<ActivationModeController> makeController()
    {
        ActivationModeController::Dependencies deps;
        deps.settings = settings.get();
        deps.shortcuts = shortcuts.get();
        deps.clock = &clock;
        // Counting the factory calls lets a test tell a reused service from a rebuilt one: the
        // count stays 0 in shortcut mode and 1 across a modifier change.
        deps.makeDoubleTapService = [this](std::function<void()> onDoubleTap) {
            ++servicesMade;
            return makeService(std::move(onDoubleTap));
        };
        // Read through this at each call, so a test can flip trusted after the controller has been
        // built.
        deps.isTrusted = [this] { return trusted; };
        deps.togglePanel = [this] { ++toggles; };
        return std::make_unique<ActivationModeController>(deps);
    }

    // Two presses of the target modifier alone, 0.2 s apart.
    void doubleTap(std::uint64_t flag)
    {
        // The presses land at 0 and 200 ms, the releases at 100 and 300 ms. One call moves the
        // clock 400 ms in all, less than the one-second retry interval.
        for (std::uint64_t flags : {flag, std::uint64_t{0}, flag, std::uint64_t{0}}) {
            emit tapSource.flagsChanged(flags);
            clock.advance(100ms);
        }
        // The toggle is posted rather than called inside the last release. The second pass picks
        // up work that the first may have posted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    int servicesMade = 0;
    int toggles = 0;
    bool trusted = true;
};

TEST_F(ActivationModeControllerTest, ShortcutModeEnablesTheShortcutOnceAndTheShortcutToggles)
{
    settings->setActivationMode(Mode::shortcut);
    auto controller = makeController();
    // This handler does the toggling here, not the controller's togglePanel, so a count of 1 shows
    // that the enabled shortcut delivers its key.
    shortcuts->onKeyDown(panelName, [this] { ++toggles; });
    controller->applyActivationMode();

    EXPECT_EQ(controller->currentActivationMode(), Mode::shortcut);
    EXPECT_TRUE(shortcutEnabled());
    EXPECT_EQ(controller->doubleTapService(), nullptr);
    EXPECT_FALSE(controller->isRetrying());
    emit grabber.activated(QKeyCombination(Qt::MetaModifier, Qt::Key_Space));
    EXPECT_EQ(toggles, 1);

    // A repeated apply in shortcut mode (only the modifier changed) does nothing.
    settings->setDoubleTapModifier(Mod::shift);
    controller->applyActivationMode();
    EXPECT_EQ(servicesMade, 0);
}

TEST_F(ActivationModeControllerTest, DoubleTapThatStartsDisablesTheShortcutAndToggles)
{
    settings->setActivationMode(Mode::doubleTap);
    settings->setDoubleTapModifier(Mod::command);
    tapSource.allowStart = true;
    auto controller = makeController();
    controller->applyActivationMode();

    ASSERT_NE(controller->doubleTapService(), nullptr);
    EXPECT_TRUE(controller->doubleTapService()->isRunning());
    EXPECT_EQ(controller->doubleTapService()->targetModifier, Mod::command);
    EXPECT_FALSE(shortcutEnabled());
    EXPECT_FALSE(controller->isRetrying());
    doubleTap(Qt::ControlModifier);
    EXPECT_EQ(toggles, 1);
}

TEST_F(ActivationModeControllerTest, WaitingDoubleTapKeepsTheShortcutAndRetriesEverySecondUntilItStarts)
{
    settings->setActivationMode(Mode::doubleTap);
    auto controller = makeController();
    controller->applyActivationMode();

    // allowStart was left unset, so the source refuses and the first attempt is start 1. The
    // shortcut stays enabled meanwhile, which leaves the user one working way to open the panel.
    EXPECT_FALSE(controller->doubleTapService()->isRunning());
    EXPECT_TRUE(shortcutEnabled());
    EXPECT_TRUE(controller->isRetrying());
    EXPECT_EQ(tapSource.starts, 1);

    clock.advance(1000ms);
    EXPECT_EQ(tapSource.starts, 2);
    EXPECT_TRUE(controller->isRetrying());

    // Not trusted yet: the retry does not even try.
    trusted = false;
    clock.advance(1000ms);
    EXPECT_EQ(tapSource.starts, 2);

    trusted = true;
    tapSource.allowStart = true;
    clock.advance(1000ms);
    EXPECT_EQ(tapSource.starts, 3);
    EXPECT_TRUE(controller->doubleTapService()->isRunning());
    EXPECT_FALSE(shortcutEnabled());
    EXPECT_FALSE(controller->isRetrying());
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(ActivationModeControllerTest, SwitchingToShortcutEndsTheRetryAndDropsTheService)
{
    settings->setActivationMode(Mode::doubleTap);
    auto controller = makeController();
    controller->applyActivationMode();
    ASSERT_TRUE(controller->isRetrying());

    settings->setActivationMode(Mode::shortcut);
    controller->applyActivationMode();
    EXPECT_FALSE(controller->isRetrying());
    EXPECT_EQ(controller->doubleTapService(), nullptr);
    EXPECT_TRUE(shortcutEnabled());

    tapSource.allowStart = true;
    // At one attempt per second this would hold five retries, and the source would now accept one.
    // A count still at 1 proves that the loop has ended.
    clock.advance(5000ms);
    EXPECT_EQ(tapSource.starts, 1);
    doubleTap(Qt::AltModifier);
    EXPECT_EQ(toggles, 0);
}

TEST_F(ActivationModeControllerTest, ModifierChangeRetargetsTheRunningTapAndForgetsHalfCountedPresses)
{
    settings->setActivationMode(Mode::doubleTap);
    tapSource.allowStart = true;
    auto controller = makeController();
    // Without observing, the posted change below would go unnoticed, since this test does not
    // apply the mode a second time.
    controller->observeActivationMode();
    controller->applyActivationMode();
    DoubleTapService* service = controller->doubleTapService();

    // Half a double tap with the old modifier. If the count survived the change, one Shift tap
    // could complete what Alt began.
    emit tapSource.flagsChanged(Qt::AltModifier);
    emit tapSource.flagsChanged(0);
    EXPECT_EQ(service->tapCount, 1);

    settings->setDoubleTapModifier(Mod::shift); // posts "activationModeChanged"
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->doubleTapService(), service);
    EXPECT_TRUE(service->isRunning());
    EXPECT_EQ(service->targetModifier, Mod::shift);
    EXPECT_EQ(service->tapCount, 0);
    EXPECT_EQ(tapSource.starts, 1);

    doubleTap(Qt::AltModifier);
    EXPECT_EQ(toggles, 0);
    doubleTap(Qt::ShiftModifier);
    EXPECT_EQ(toggles, 1);
}

TEST_F(ActivationModeControllerTest, ModifierChangeWhileWaitingTriesOnceAndKeepsOneRetryLoop)
{
    settings->setActivationMode(Mode::doubleTap);
    auto controller = makeController();
    controller->applyActivationMode();
    ASSERT_EQ(clock.pendingTimers(), 1u);

    settings->setDoubleTapModifier(Mod::control);
    controller->applyActivationMode();
    // Start 1 came from the first apply and start 2 from the second, without waiting for the
    // timer. The pending retry must be reused or replaced, or each change would add another loop.
    EXPECT_EQ(tapSource.starts, 2);
    EXPECT_EQ(clock.pendingTimers(), 1u);
    EXPECT_EQ(servicesMade, 1);
    EXPECT_TRUE(shortcutEnabled());
}
