#pragma once

#include "Platform/Shell/SoftwareUpdater.h"
#include "Platform/Shell/StatusItem.h"
#include "Platform/Desktop/Workspace.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ActivationModeController;
class AppSettings;
class Clock;
class DoubleTapService;
class GlobalShortcut;
class ObjectStore;
class OnboardingWindow;
class PanelHost;
class SettingsLinkHelper;
class SettingsWindowLevel;

// Owns what lives for the whole process apart from the settings window: the
// status item and its menu, the capture engine's start, the activation mode,
// the updater, and the hand-offs to the panel and the onboarding window.
// One instance per process, main thread only.
class AppDelegate : public QObject, public SoftwareUpdater::Delegate {
    Q_OBJECT
public:
    // Everything the delegate reaches outside itself; the application fills
    // in the real services, tests fakes.
    struct Services {
        AppSettings* settings = nullptr;
        GlobalShortcut* shortcuts = nullptr;
        Clock* clock = nullptr;
        Workspace* workspace = nullptr;
        SoftwareUpdater* updater = nullptr;
        SettingsLinkHelper* settingsLinks = nullptr;
        // "<version> (<build>)" of this build, and the desktop-file id that
        // stands for the bundle identifier.
        QString versionText;
        QString bundleIdentifier;

        // Asks another running copy to quit and waits for it.
        std::function<void()> terminateDuplicateInstances;
        std::function<std::unique_ptr<StatusItem>()> makeStatusItem;
        // Full path of a bundle image ("<name>.svg"); empty when missing.
        std::function<QString(const QString& name)> imagePath;
        // Opens (or recovers) the history store.
        std::function<std::shared_ptr<ObjectStore>()> sharedModelContainer;
        // Creates the capture engine over the store and starts it.
        std::function<void(std::shared_ptr<ObjectStore>)> startCapture;
        std::function<void()> applyDetectCodeSetting;
        std::function<void()> recheckCodeItems;
        std::function<void()> warmUpDetectors;
        std::function<std::unique_ptr<DoubleTapService>(std::function<void()> onDoubleTap)> makeDoubleTapService;
        std::function<bool()> isTrustedForKeyWatching;
        std::function<void()> presentStoreRecoveryIfNeeded;
        std::function<void()> saveHistoryStoreOnQuit;
        std::function<void(const SoftwareUpdater::CheckOutcome&)> showUpdateOutcome;
        std::function<void()> quit;
        // The panel and the onboarding window; absent until they are built.
        PanelHost* panel = nullptr;
        std::function<std::unique_ptr<OnboardingWindow>(std::function<void()> onClose)> makeOnboarding;
    };

    // How long after the start-up sequence the detectors are loaded and
    // warmed, when code detection is on.
    static constexpr std::chrono::milliseconds detectorWarmUpDelay{1000};

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The running delegate; set by the first step of start-up.
    static AppDelegate* shared();

    // The start-up sequence; runs once.
    void applicationDidFinishLaunching();
    // Saves the history and checkpoints the store.
    void applicationWillTerminate();
    void applicationWillBecomeActive() { rememberAppBeforeActivation(); }
    // The user opened the running application again; always true.
    bool handleReopen();

    void rememberAppBeforeActivation();
    void showOnboarding();

    // The status item and its menu.
    void updateStatusIcon();
    void observeCapturePause();
    void statusItemClicked(StatusItem::Click click);
    void buildStatusMenu();
    // The menu as it would open now.
    QList<StatusItem::MenuEntry> statusMenuEntries();
    QKeySequence openPanelKey() const;
    void pauseCapture(const QVariant& representedObject);
    void resumeCapture();
    void checkForUpdates();
    // Runs the installation action an updater left (the panel banner's
    // "Restart to Update"); false when there is none, which is always the
    // case with our own updater: it never installs anything.
    bool installUpdateNow();

    void togglePanel();

    // SoftwareUpdater::Delegate
    void updaterWillRelaunchApplication() override;
    bool willInstallUpdateOnQuit(std::function<void()> installNow) override;

    StatusItem* statusItem() const { return statusItem_.get(); }
    ActivationModeController* activation() const { return activation_.get(); }
    // The panel window's shell; nullptr in a build without one.
    PanelHost* panel() const { return services_.panel; }
    OnboardingWindow* onboarding() const { return onboarding_.get(); }
    const std::optional<RunningApplication>& previousApp() const { return previousApp_; }
    const std::optional<RunningApplication>& appBeforeActivation() const { return appBeforeActivation_; }

private:
    void createStatusItem();
    void scheduleDetectorWarmUp();
    void observeDetectCodeSetting();
    void observeLiquidGlass();
    void registerPanelShortcut();

    Services services_;
    bool launched_ = false;
    std::unique_ptr<StatusItem> statusItem_;
    std::unique_ptr<ActivationModeController> activation_;
    std::unique_ptr<OnboardingWindow> onboarding_;
    std::unique_ptr<SettingsWindowLevel> settingsWindowLevel_;
    std::optional<RunningApplication> previousApp_;
    std::optional<RunningApplication> appBeforeActivation_;
    std::function<void()> installUpdateNow_;
};
