/*
 * Runs AppDelegate against fakes and checks start-up order, the status menu, pausing, update
 * callbacks, reopening and which application is remembered as the one to return to. The service
 * lambdas, the fake panel and the fake onboarding window write to one shared list of steps, so a
 * single comparison shows both what ran and in which order. Tests clear that list to look at a
 * later phase alone. Delays pass through clock.advance, and observed setting changes reach the
 * delegate once events are processed.
 */
#include "App/ActivationModeController.h"
#include "App/AppDelegate.h"
#include "Onboarding/OnboardingWindow.h"
#include "Panel/State/PanelHost.h"
#include "Panel/State/SettingsLinkHelper.h"
#include "Model/NotificationNames.h"
#include "Platform/Core/Bundle.h"
#include "Platform/Core/NotificationCenter.h"
#include "ShellFixture.h"
#include "support/ExpectLog.h"
#include "support/FakeWorkspace.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

using namespace std::chrono_literals;

namespace {
// Logs the calls that tests care about and keeps its state in two public flags, so a test can put
// the panel into a state directly. Calls without a log entry do not disturb the exact list
// comparisons.
class FakePanel final : public PanelHost {
public:
    explicit FakePanel(QStringList& steps)
        : steps_(steps)
    {
    }
    void setUpPanel() override { steps_ << QStringLiteral("setUpPanel"); }
    void togglePanel() override
    {
        steps_ << QStringLiteral("togglePanel");
        // A toggle during warm-up shows the panel even if it already counts as visible: visible
        // and warming gives true, visible alone gives false, hidden gives true. The old warming
        // value is needed here, so it is cleared afterwards.
        visible = !visible || warming;
        warming = false;
    }
    bool isPanelVisible() const override { return visible; }
    bool isWarmingUpPanel() const override { return warming; }
    void rebuildBackground() override { steps_ << QStringLiteral("rebuildBackground"); }
    void restoreAfterItemDrag() override { steps_ << QStringLiteral("restoreAfterItemDrag"); }
    void itemDragEnded() override { }
    std::optional<RunningApplication> previousApp() const override { return std::nullopt; }
    bool installUpdateNow() override { return false; }
    void hidePanel(bool) override { visible = false; }
    Qt::KeyboardModifiers residualHotkeyModifiers() const override { return {}; }
    void updateNumberShortcutBadges(std::optional<Qt::KeyboardModifiers>) override { }
    void prepareForItemDrag() override { }
    void itemDragMoved(QPointF) override { }
    bool visible = false;
    bool warming = false;

private:
    QStringList& steps_;
};

// Keeps "has a window" apart from "is active": show sets the first, while a test sets the second
// by hand to act as if the user were working in the onboarding.
class FakeOnboarding final : public OnboardingWindow {
public:
    FakeOnboarding(QStringList& steps, std::function<void()> onClose)
        : steps_(steps)
        , onClose(std::move(onClose))
    {
    }
    void show() override
    {
        steps_ << QStringLiteral("showOnboarding");
        window = true;
    }
    bool hasWindow() const override { return window; }
    bool isActive() const override { return active; }
    void bringToFront() override { steps_ << QStringLiteral("onboardingToFront"); }
    bool window = false;
    bool active = false;
    QStringList& steps_;
    // Public so that a test can play the user closing the window. It is the callback the delegate
    // handed to makeOnboarding.
    std::function<void()> onClose;
};
} // namespace

class AppDelegateTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        updaterDefaults = std::make_unique<UserDefaults>(dir.file(QStringLiteral("updater.json")));
        updater = std::make_unique<SoftwareUpdater>(*updaterDefaults, QStringLiteral("1.1"));
    }

    // The result points at fixture members and its lambdas capture this, so a delegate must not
    // outlive the fixture. Tests keep it as a local variable, which ends before TearDown.
    AppDelegate::Services services()
    {
        AppDelegate::Services s;
        s.settings = settings.get();
        s.shortcuts = shortcuts.get();
        s.clock = &clock;
        s.workspace = &workspace;
        s.updater = updater.get();
        s.settingsLinks = &settingsLinks;
        s.versionText = QStringLiteral("1.1 (12)");
        // Tests set the same identifier as the frontmost application to mean "this application
        // itself", which the delegate must not remember as the previous one.
        s.bundleIdentifier = QStringLiteral("stovary");
        s.terminateDuplicateInstances = [this] { steps << QStringLiteral("terminateDuplicateInstances"); };
        s.makeStatusItem = [this] {
            steps << QStringLiteral("statusItem");
            return std::make_unique<StatusItem>();
        };
        s.imagePath = [](const QString& name) { return Bundle::resource(name, QStringLiteral("svg")); };
        // The container is null on purpose of the order check: the capture lambda ignores its
        // argument, so start-up can be followed without a database.
        s.sharedModelContainer = [this] {
            steps << QStringLiteral("sharedModelContainer");
            return std::shared_ptr<ObjectStore>();
        };
        s.startCapture = [this](std::shared_ptr<ObjectStore>) { steps << QStringLiteral("startCapture"); };
        s.applyDetectCodeSetting = [this] { steps << QStringLiteral("applyDetectCodeSetting"); };
        s.recheckCodeItems = [this] { steps << QStringLiteral("recheckCodeItems"); };
        s.warmUpDetectors = [this] { steps << QStringLiteral("warmUpDetectors"); };
        s.makeDoubleTapService = [this](std::function<void()> onDoubleTap) { return makeService(std::move(onDoubleTap)); };
        s.isTrustedForKeyWatching = [] { return true; };
        s.presentStoreRecoveryIfNeeded = [this] { steps << QStringLiteral("presentStoreRecoveryIfNeeded"); };
        s.saveHistoryStoreOnQuit = [this] { steps << QStringLiteral("saveHistoryStoreOnQuit"); };
        // Kept out of steps because tests need the kind of an outcome and the number of checks,
        // not their place in the order.
        s.showUpdateOutcome = [this](const SoftwareUpdater::CheckOutcome& o) { outcomes.push_back(o); };
        s.quit = [this] { steps << QStringLiteral("quit"); };
        s.panel = &panel;
        s.makeOnboarding = [this](std::function<void()> onClose) {
            auto window = std::make_unique<FakeOnboarding>(steps, std::move(onClose));
            // Borrowed pointer: the returned unique_ptr owns the window, so this one is usable as
            // long as the delegate keeps its onboarding.
            onboardingWindow = window.get();
            return window;
        };
        return s;
    }

    // The status menu's entry titled title (searched in submenus too).
    std::function<void()> menuAction(AppDelegate& delegate, const QString& title)
    {
        // A depth-first search that stops at the first match. It is a std::function, not auto,
        // because the lambda has to call itself through the captured name. An empty result means
        // that there is no such entry or that the entry has no action, which is why tests use the
        // result as a condition.
        std::function<std::function<void()>(const QList<StatusItem::MenuEntry>&)> find =
            [&](const QList<StatusItem::MenuEntry>& entries) -> std::function<void()> {
            for (const auto& e : entries) {
                if (e.title == title)
                    return e.action;
                // A nested result counts when it holds an action; otherwise the search goes on
                // with the next sibling.
                if (auto inner = find(e.submenu))
                    return inner;
            }
            return {};
        };
        // The entries are requested again at each call, so a result reflects the state at that
        // moment, such as Resume Copying appearing after a pause.
        return find(delegate.statusMenuEntries());
    }

    // The offscreen platform has no tray; Qt says so when the icon is shown.
    ExpectLog noTray{QStringLiteral("systemTrayWindowChanged")};
    // Declared before the panel, which keeps a reference to it, so the list is destroyed after its
    // user.
    QStringList steps;
    FakePanel panel{steps};
    FakeOnboarding* onboardingWindow = nullptr;
    FakeWorkspace workspace;
    // The updater is built on these defaults. Members are destroyed in reverse order, so this
    // declaration order keeps them alive until the updater is gone.
    std::unique_ptr<UserDefaults> updaterDefaults;
    std::unique_ptr<SoftwareUpdater> updater;
    std::vector<SoftwareUpdater::CheckOutcome> outcomes;
    SettingsLinkHelper settingsLinks{clock};
};

TEST_F(AppDelegateTest, StartUpRunsItsStepsInOrderOnce)
{
    settings->setActivationMode(AppSettings::ActivationMode::shortcut);
    AppDelegate delegate(services());
    delegate.applicationDidFinishLaunching();
    QCoreApplication::processEvents();

    EXPECT_EQ(AppDelegate::shared(), &delegate);
    // Comparing the whole list makes an extra step fail as well as a misplaced one. Duplicates are
    // ended before a status icon or a store exists, and applyDetectCodeSetting has no place in
    // start-up.
    EXPECT_EQ(steps,
        (QStringList{"terminateDuplicateInstances", "statusItem", "sharedModelContainer", "startCapture", "recheckCodeItems",
            "setUpPanel", "showOnboarding", "presentStoreRecoveryIfNeeded"}));
    // Stopping 1 ms short and then taking that last millisecond ties the warm-up to the constant
    // itself, neither earlier nor later.
    clock.advance(AppDelegate::detectorWarmUpDelay - std::chrono::milliseconds(1));
    EXPECT_FALSE(steps.contains("warmUpDetectors")) << "the detectors wait until start-up has settled";
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(steps.count("warmUpDetectors"), 1);
    EXPECT_TRUE(updater->isStarted());
    EXPECT_EQ(updater->delegate(), &delegate);
    EXPECT_TRUE(updater->automaticallyChecksForUpdates());
    EXPECT_TRUE(updater->automaticallyDownloadsUpdates());
    EXPECT_EQ(settings->lastSeenVersion(), QStringLiteral("1.1 (12)"));
    EXPECT_TRUE(shortcutEnabled());
    EXPECT_EQ(delegate.activation()->currentActivationMode(), AppSettings::ActivationMode::shortcut);
    EXPECT_TRUE(settingsLinks.isSetup()) << "the settings opener exists before the first request";

    emit grabber.activated(QKeyCombination(Qt::MetaModifier, Qt::Key_Space));
    EXPECT_EQ(steps.count("togglePanel"), 1) << "the shortcut reaches the panel toggle";

    steps.clear();
    // A repeated launch call must add no step. The quit save then stands alone in the list, which
    // shows that nothing from start-up was run late.
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(steps.isEmpty());
    delegate.applicationWillTerminate();
    EXPECT_EQ(steps, QStringList{"saveHistoryStoreOnQuit"});
}

TEST_F(AppDelegateTest, StartAfterAnUpdateOpensThePanelAndNoOnboarding)
{
    // These settings have to be stored before launch, which reads them. The old version differs
    // from the "1.1 (12)" in the services, and the pending flag marks the start as one that
    // follows an update.
    settings->setLastSeenVersion(QStringLiteral("1.0 (10)"));
    settings->setUpdatePending(true);
    settings->setOpenPanelAfterUpdate(true);
    settings->setDetectCode(false);
    AppDelegate delegate(services());
    delegate.applicationDidFinishLaunching();
    QCoreApplication::processEvents();

    // Steps before setUpPanel are cut off because the start-up test covers them. In the remaining
    // part togglePanel takes the place that showOnboarding has on a first start.
    EXPECT_EQ(
        steps.mid(steps.indexOf("setUpPanel")), (QStringList{"setUpPanel", "togglePanel", "presentStoreRecoveryIfNeeded"}));
    clock.advance(AppDelegate::detectorWarmUpDelay);
    EXPECT_FALSE(steps.contains("warmUpDetectors")) << "code detection is off";
    EXPECT_TRUE(settings->showUpdateSuccessBanner());
    // The flag is used up by this start, so the next one is not taken for another update.
    EXPECT_FALSE(settings->updatePending());
}

TEST_F(AppDelegateTest, StatusIconFollowsThePauseAndItsMenuPausesAndResumes)
{
    AppDelegate delegate(services());
    delegate.applicationDidFinishLaunching();
    // The pointer is kept for the whole test: pausing and resuming change this item in place
    // rather than replacing it.
    StatusItem* item = delegate.statusItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->imagePath().endsWith(QLatin1String("MenuBarIcon.svg")));
    EXPECT_EQ(item->accessibilityDescription(), QStringLiteral("Stovary"));
    EXPECT_EQ(item->toolTip(), QString());

    auto pause = menuAction(delegate, QStringLiteral("For 15 Minutes"));
    ASSERT_TRUE(pause);
    pause();
    QCoreApplication::processEvents();
    EXPECT_TRUE(settings->isCapturePaused());
    // Fifteen minutes are 900 s, counted from the test clock. That clock stands still between
    // advances, so the end time can be compared exactly.
    EXPECT_EQ(settings->captureResumesAt(), clock.now().addSecs(900));
    EXPECT_TRUE(item->imagePath().endsWith(QLatin1String("MenuBarIconPaused.svg")));
    EXPECT_EQ(item->accessibilityDescription(), QStringLiteral("Stovary \u2014 paused"));
    EXPECT_EQ(item->toolTip(), settings->pauseStatusText().value());
    EXPECT_FALSE(menuAction(delegate, QStringLiteral("Pause Copying")));
    ASSERT_TRUE(menuAction(delegate, QStringLiteral("Resume Copying")));

    // Reaches the resume time exactly. The pause has to end by itself here, since no menu entry is
    // used.
    clock.advance(900s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(settings->isCapturePaused());
    EXPECT_TRUE(item->imagePath().endsWith(QLatin1String("MenuBarIcon.svg")));
    EXPECT_EQ(item->toolTip(), QString());

    // An open-ended pause is stored as the distant future, so the same field serves timed and
    // untimed pauses.
    menuAction(delegate, QStringLiteral("Until I Resume"))();
    EXPECT_EQ(settings->captureResumesAt(), AppSettings::distantFuture());
    menuAction(delegate, QStringLiteral("Resume Copying"))();
    EXPECT_FALSE(settings->isCapturePaused());
}

TEST_F(AppDelegateTest, PauseReadsItsRepresentedObjectAsSeconds)
{
    AppDelegate delegate(services());
    struct Case {
        QVariant object;
        std::optional<qint64> seconds;
    };
    // Just real numbers count as seconds, whether double or int. QVariant would convert the text
    // "900" to 900 and true to 1, so the stored type has to be looked at before converting.
    // Anything else, including an empty value, pauses without an end.
    const Case cases[] = {
        {QVariant(3600.0), 3600},
        {QVariant(900), 900},
        {QVariant(), std::nullopt},
        {QVariant(QStringLiteral("900")), std::nullopt},
        {QVariant(true), std::nullopt},
    };
    for (const Case& c : cases) {
        // Each call replaces the end time of the one before, so the cases need no resume between
        // them.
        delegate.pauseCapture(c.object);
        const QDateTime expected = c.seconds ? clock.now().addSecs(*c.seconds) : AppSettings::distantFuture();
        EXPECT_EQ(settings->captureResumesAt(), expected) << c.object.toString().toStdString();
    }
}

TEST_F(AppDelegateTest, ClicksToggleOrOpenTheMenuAndTheMenuIsBuiltAtEachOpening)
{
    AppDelegate delegate(services());
    delegate.applicationDidFinishLaunching();
    StatusItem* item = delegate.statusItem();
    QStringList opened;
    // Takes the place of showing a real popup. Recording the first entry's text proves that the
    // menu was already filled when it was presented.
    item->setMenuPresenter([&](QMenu& menu) { opened << menu.actions().first()->text(); });

    steps.clear();
    item->handleActivation(QSystemTrayIcon::Trigger, Qt::NoModifier);
    EXPECT_EQ(steps, QStringList{"togglePanel"});
    item->handleActivation(QSystemTrayIcon::Context, Qt::NoModifier);
    // A plain trigger toggles the panel, but the same trigger with Meta held opens the menu, just
    // as a context click does.
    item->handleActivation(QSystemTrayIcon::Trigger, Qt::MetaModifier);
    // The panel's shortcut is shown after a tab, as the desktop names its keys.
    EXPECT_EQ(opened, (QStringList{"Open Stovary\tSuper+Space", "Open Stovary\tSuper+Space"}));
    item->handleActivation(QSystemTrayIcon::Trigger, Qt::NoModifier);
    EXPECT_EQ(steps.count("togglePanel"), 2) << "no menu stays attached after it closed";
}

TEST_F(AppDelegateTest, UpdateCallbacksSetTheFlagsAndAWaitingInstallReplacesTheCheck)
{
    AppDelegate delegate(services());
    delegate.applicationDidFinishLaunching();

    // In this fixture a check ends at once with notConfigured, so a growing outcomes list is the
    // sign that a check ran.
    menuAction(delegate, QStringLiteral("Check for Updates..."))();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, SoftwareUpdater::CheckOutcome::Kind::notConfigured);

    int firstInstalls = 0;
    int secondInstalls = 0;
    EXPECT_FALSE(delegate.installUpdateNow()) << "nothing to install yet";
    // Two installs are offered in a row. The later callback replaces the earlier one, so the first
    // counter has to stay at 0.
    EXPECT_TRUE(delegate.willInstallUpdateOnQuit([&] { ++firstInstalls; }));
    EXPECT_TRUE(delegate.willInstallUpdateOnQuit([&] { ++secondInstalls; }));
    EXPECT_TRUE(settings->isUpdateReady());
    EXPECT_TRUE(settings->updatePending());
    auto restart = menuAction(delegate, QStringLiteral("Restart to Update"));
    ASSERT_TRUE(restart);
    restart();
    EXPECT_EQ(firstInstalls, 0);
    EXPECT_EQ(secondInstalls, 1);
    EXPECT_EQ(outcomes.size(), 1u) << "no check while an install waits";
    // Running the install does not use up the callback: the menu entry ran it once, and this
    // direct call brings the counter to 2.
    EXPECT_TRUE(delegate.installUpdateNow());
    EXPECT_EQ(secondInstalls, 2);

    delegate.updaterWillRelaunchApplication();
    // Read back as stored values rather than through the settings object, because the relaunched
    // process knows just what was written out.
    EXPECT_EQ(stored(QStringLiteral("updatePending")), QJsonValue(true));
    EXPECT_EQ(stored(QStringLiteral("openPanelAfterUpdate")), QJsonValue(true));
}

TEST_F(AppDelegateTest, ReopenRaisesOnboardingOrShowsAHiddenOrWarmingPanel)
{
    AppDelegate delegate(services());
    delegate.showOnboarding();
    ASSERT_NE(delegate.onboarding(), nullptr);
    steps.clear();
    EXPECT_TRUE(delegate.handleReopen());
    EXPECT_EQ(steps, QStringList{"onboardingToFront"}) << "the panel is left alone while onboarding is up";

    // The callback belongs to the very window that is being dropped. Events are processed before
    // the check so that a release posted for later has happened too.
    onboardingWindow->onClose();
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.onboarding(), nullptr);

    workspace.setFrontmost(QStringLiteral("org.example.Editor"));
    delegate.applicationWillBecomeActive();
    // Becoming active again while this application is already in front must not overwrite the
    // editor remembered a moment ago.
    workspace.setFrontmost(QStringLiteral("stovary"));
    delegate.applicationWillBecomeActive();
    EXPECT_EQ(delegate.appBeforeActivation()->bundleIdentifier, QStringLiteral("org.example.Editor"));

    steps.clear();
    EXPECT_TRUE(delegate.handleReopen());
    // This application is frontmost by now, so the editor must come from what was remembered
    // before activation. Reading the front application at this point would name the wrong one.
    EXPECT_EQ(delegate.previousApp()->bundleIdentifier, QStringLiteral("org.example.Editor"));
    EXPECT_EQ(steps, QStringList{"togglePanel"});
    // The fake became visible with the toggle above. Toggling again would hide it, so a reopen
    // leaves a visible panel alone.
    EXPECT_TRUE(delegate.handleReopen());
    EXPECT_EQ(steps.count("togglePanel"), 1) << "a panel on screen stays as it is";
    // The panel now counts as visible and warming at once. Visibility alone does not settle the
    // matter: a warming panel still needs the toggle to be shown.
    panel.warming = true;
    EXPECT_TRUE(delegate.handleReopen());
    EXPECT_EQ(steps.count("togglePanel"), 2);
}

TEST_F(AppDelegateTest, SettingObserversReachTheDetectorsAndThePanel)
{
    AppDelegate delegate(services());
    delegate.applicationDidFinishLaunching();
    QCoreApplication::processEvents();
    // Drops the start-up steps, so the list below holds just what the two setting changes caused.
    steps.clear();
    settings->setDetectCode(false);
    settings->setUseLiquidGlass(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, (QStringList{"applyDetectCodeSetting", "rebuildBackground"}));
    // Launch scheduled the warm-up while detection was still on. The setting changed before the
    // delay ran out, and the later value must win.
    clock.advance(AppDelegate::detectorWarmUpDelay);
    EXPECT_FALSE(steps.contains("warmUpDetectors")) << "detection was switched off before the warm-up was due";
}

TEST_F(AppDelegateTest, TheToggleRemembersTheApplicationInFrontUnlessItIsThisOne)
{
    AppDelegate delegate(services());
    workspace.setFrontmost(QStringLiteral("org.example.Editor"));
    delegate.togglePanel();
    ASSERT_TRUE(delegate.previousApp());
    EXPECT_EQ(delegate.previousApp()->bundleIdentifier, QStringLiteral("org.example.Editor"));

    // Remembering this application would lose the editor as the place to return to, so the earlier
    // value is kept.
    workspace.setFrontmost(QStringLiteral("stovary")); // the settings window, say
    delegate.togglePanel();
    ASSERT_TRUE(delegate.previousApp());
    EXPECT_EQ(delegate.previousApp()->bundleIdentifier, QStringLiteral("org.example.Editor"));

    delegate.showOnboarding();
    ASSERT_NE(onboardingWindow, nullptr);
    // With the onboarding active the remembered application is cleared, not kept as in the step
    // before, although the front application is the same.
    onboardingWindow->active = true; // nothing to paste into from the onboarding
    delegate.togglePanel();
    EXPECT_FALSE(delegate.previousApp());

    // The onboarding is still marked active, so another application in front takes precedence over
    // it.
    workspace.setFrontmost(QStringLiteral("org.example.Terminal"));
    delegate.togglePanel();
    EXPECT_EQ(delegate.previousApp()->bundleIdentifier, QStringLiteral("org.example.Terminal"));
    // Remembering, keeping or clearing the application never stops the toggle itself: four calls
    // give four toggles.
    EXPECT_EQ(steps.count("togglePanel"), 4);
}
