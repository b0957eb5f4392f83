#include "App/AppDelegate.h"

#include "App/ActivationModeController.h"
#include "Onboarding/OnboardingWindow.h"
#include "Panel/State/PanelHost.h"
#include "Panel/State/SettingsLinkHelper.h"
#include "App/SettingsWindowLevel.h"
#include "App/StatusIcon.h"
#include "App/StatusMenu.h"
#include "App/VersionBookkeeping.h"
#include "Model/AppSettings.h"
#include "Model/NotificationNames.h"
#include "Platform/Desktop/GlobalShortcut.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/NotificationCenter.h"

#include <QPointer>
#include <QTimer>

namespace {
AppDelegate* sharedDelegate = nullptr;
const QString panelShortcut = QString::fromLatin1(GlobalShortcut::togglePanel);

bool sameBundle(const std::optional<RunningApplication>& app, const QString& bundleIdentifier)
{
    const QString identifier = app ? app->bundleIdentifier : QString();
    return identifier == bundleIdentifier;
}

void call(const std::function<void()>& step)
{
    if (step)
        step();
}
} // namespace

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

AppDelegate::~AppDelegate()
{
    if (sharedDelegate == this)
        sharedDelegate = nullptr;
}

AppDelegate* AppDelegate::shared()
{
    return sharedDelegate;
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (launched_)
        return;
    launched_ = true;
    sharedDelegate = this;
    call(services_.terminateDuplicateInstances);
    // No dock icon to hide on Linux: the application has no main window and
    // keeps running with none open (set by the entry). Nor any web cache to
    // clear: our network layers (link previews, the update feed) keep no
    // cookies and no response cache, in memory or on disk.
    const VersionBookkeeping version = VersionBookkeeping::run(*services_.settings, services_.versionText);
    if (SoftwareUpdater* updater = services_.updater) {
        updater->setAutomaticallyChecksForUpdates(true);
        updater->setDelegate(this);
        updater->start();
        updater->setAutomaticallyDownloadsUpdates(true);
        connect(updater, &SoftwareUpdater::checkFinished, this, [this](const SoftwareUpdater::CheckOutcome& outcome) {
            if (services_.showUpdateOutcome)
                services_.showUpdateOutcome(outcome);
        });
        if (updater->automaticallyChecksForUpdates())
            updater->checkForUpdatesInBackground();
    }
    createStatusItem();
    if (services_.sharedModelContainer && services_.startCapture)
        services_.startCapture(services_.sharedModelContainer());

    observeCapturePause();
    settingsWindowLevel_ = std::make_unique<SettingsWindowLevel>();
    observeDetectCodeSetting();
    activation_ = std::make_unique<ActivationModeController>(
        ActivationModeController::Dependencies{services_.settings, services_.shortcuts, services_.clock,
            services_.makeDoubleTapService, services_.isTrustedForKeyWatching, [this] { togglePanel(); }});
    activation_->observeActivationMode();
    observeLiquidGlass();

    if (services_.settingsLinks)
        services_.settingsLinks->installOpener();
    call(services_.recheckCodeItems);
    scheduleDetectorWarmUp();
    if (services_.panel)
        services_.panel->setUpPanel();
    registerPanelShortcut();
    activation_->applyActivationMode();

    if (version.openPanelAfterUpdate)
        togglePanel();
    if (version.isFirstLaunch)
        showOnboarding();
    call(services_.presentStoreRecoveryIfNeeded);
}

void AppDelegate::applicationWillTerminate()
{
    call(services_.saveHistoryStoreOnQuit);
}

// Loading and running the models and compiling the code patterns costs
// about a tenth of a second of CPU: it waits until start-up has settled, so
// that the program is ready sooner. A copy before then loads what its
// detection needs itself and waits for it.
void AppDelegate::scheduleDetectorWarmUp()
{
    if (!services_.settings->detectCode() || !services_.warmUpDetectors)
        return;
    QPointer<AppDelegate> self(this);
    services_.clock->scheduleOnce(detectorWarmUpDelay, [self] {
        if (self && self->services_.settings->detectCode())
            self->services_.warmUpDetectors();
    });
}

void AppDelegate::createStatusItem()
{
    if (!services_.makeStatusItem)
        return;
    statusItem_ = services_.makeStatusItem();
    connect(statusItem_.get(), &StatusItem::clicked, this, &AppDelegate::statusItemClicked);
    updateStatusIcon();
    statusItem_->show();
    if (!StatusItem::isTrayAvailable())
        Log::standardOutput(
            QStringLiteral("AppDelegate: the desktop shows no system tray yet; the icon appears when one starts"));
}

void AppDelegate::registerPanelShortcut()
{
    if (!services_.shortcuts)
        return;
    QPointer<AppDelegate> self(this);
    services_.shortcuts->onKeyDown(panelShortcut, [self] {
        if (self)
            self->togglePanel();
    });
    // A key combination another program holds cannot be grabbed; say so
    // rather than leave the user pressing a dead shortcut.
    connect(services_.shortcuts, &GlobalShortcut::availabilityChanged, this, [this](const QString& name, bool available) {
        if (name == panelShortcut && !available && services_.shortcuts->isEnabled(name))
            Log::warning(QStringLiteral("AppDelegate: the panel shortcut is held by another program; "
                                        "choose another one in the settings or use the double tap"));
    });
}

void AppDelegate::observeDetectCodeSetting()
{
    NotificationCenter::defaultCenter().addObserver(NotificationName::detectCodeSettingChanged, this,
        [apply = services_.applyDetectCodeSetting](const QVariantMap&) { call(apply); });
}

void AppDelegate::observeLiquidGlass()
{
    NotificationCenter::defaultCenter().addObserver(
        NotificationName::liquidGlassSettingChanged, this, [this](const QVariantMap&) {
            QTimer::singleShot(0, this, [this] {
                if (services_.panel)
                    services_.panel->rebuildBackground();
            });
        });
}

void AppDelegate::rememberAppBeforeActivation()
{
    const auto frontmost = services_.workspace ? services_.workspace->frontmostApplication() : std::nullopt;
    if (!sameBundle(frontmost, services_.bundleIdentifier))
        appBeforeActivation_ = frontmost;
}

void AppDelegate::showOnboarding()
{
    if (!onboarding_) {
        if (!services_.makeOnboarding) {
            Log::standardOutput(QStringLiteral("AppDelegate: first launch; this build has no onboarding window yet"));
            return;
        }
        QPointer<AppDelegate> self(this);
        onboarding_ = services_.makeOnboarding([self] {
            // The window may close from inside its own code: drop it later.
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->onboarding_.reset();
            });
        });
        onboarding_->show();
        return;
    }
    if (onboarding_->hasWindow())
        onboarding_->bringToFront();
}

bool AppDelegate::handleReopen()
{
    if (onboarding_) {
        if (onboarding_->hasWindow())
            onboarding_->bringToFront();
        return true;
    }
    const auto frontmost = services_.workspace ? services_.workspace->frontmostApplication() : std::nullopt;
    if (sameBundle(frontmost, services_.bundleIdentifier) && appBeforeActivation_)
        previousApp_ = appBeforeActivation_;
    PanelHost* panel = services_.panel;
    if (!panel || !panel->isPanelVisible() || panel->isWarmingUpPanel())
        togglePanel();
    return true;
}

void AppDelegate::togglePanel()
{
    // The window in front is where the keyboard goes back to and where
    // pastes go; this program's own windows leave the earlier one, except
    // the onboarding, which has nothing to paste into.
    const auto frontmost = services_.workspace ? services_.workspace->frontmostApplication() : std::nullopt;
    if (!sameBundle(frontmost, services_.bundleIdentifier))
        previousApp_ = frontmost;
    else if (onboarding_ && onboarding_->hasWindow() && onboarding_->isActive())
        previousApp_.reset();
    if (services_.panel) {
        services_.panel->togglePanel();
        return;
    }
    Log::standardOutput(QStringLiteral("AppDelegate: togglePanel; this build has no panel window yet"));
}

void AppDelegate::updaterWillRelaunchApplication()
{
    services_.settings->setUpdatePending(true);
    services_.settings->setOpenPanelAfterUpdate(true);
}

bool AppDelegate::willInstallUpdateOnQuit(std::function<void()> installNow)
{
    installUpdateNow_ = std::move(installNow);
    services_.settings->setUpdatePending(true);
    services_.settings->setIsUpdateReady(true);
    return true;
}
