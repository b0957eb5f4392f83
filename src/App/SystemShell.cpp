/*
 * Joins the application delegate to the process's real services: the instance lock, the history
 * store, the settings, the panel, the capture and the updater. The constructor sets up the quit
 * paths and the store's environment first, then the settings' services, then the panel, and last
 * the delegate, whose table of services points at the objects made before it. Many links are
 * lambdas that look up their target when called, so they can name objects made later, such as the
 * capture monitor or the delegate itself. takeOverFromOtherCopy() needs no shell and decides
 * whether this copy may run at all.
 */
#include "App/SystemShell.h"

#include "App/CodeItemRecheck.h"
#include "App/ActivationModeController.h"
#include "App/DoubleTapService.h"
#include "App/ProcessWidePanelServices.h"
#include "Panel/Window/PanelColumnCount.h"
#include "Panel/Window/ClipboardPanel.h"
#include "Panel/Window/PanelShell.h"
#include "Panel/Window/PreviewPanelManager.h"
#include "Panel/State/NumberShortcutBadges.h"
#include "Panel/Rows/PreviewPresenter.h"
#include "Panel/State/PanelController.h"
#include "Panel/Rows/LabelEditState.h"
#include "Panel/Rows/RowEventCatcher.h"
#include "Panel/Views/ClipboardPanelView.h"
#include "Panel/State/SettingsLinkHelper.h"
#include "App/UnixSignalWatcher.h"
#include "App/UpdateOutcomeMessage.h"
#include "App/VersionBookkeeping.h"
#include "Capture/CaptureImages.h"
#include "Capture/CapturePipeline.h"
#include "Capture/ClipboardMonitor.h"
#include "Look/SharedLook.h"
#include "Model/AppSettings.h"
#include "Model/NotificationNames.h"
#include "Model/ClipboardDatabaseActor.h"
#include "Model/SettingsProblemAlert.h"
#include "Model/StoreBootstrap.h"
#include "Model/StoreRecoveryAlert.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Panel/State/Paste/PasteService.h"
#include "Platform/Core/Bundle.h"
#include "Platform/Core/FrameClock.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Desktop/Linux/ReduceMotion.h"
#include "Platform/Desktop/Linux/ScreenReaderStatus.h"
#include "Platform/Shell/FileManagerReveal.h"
#include "Platform/Desktop/GlobalShortcut.h"
#include "Platform/Desktop/ActiveWindow.h"
#include "Platform/Desktop/PasteAccess.h"
#include "Platform/Desktop/WindowHints.h"
#include "Platform/Shell/SoftwareUpdater.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Highlighter/SyntaxHighlighter.h"
#include "Platform/Desktop/X11/X11ModifierTapSource.h"
#include "Recognition/Code/CodeDetectionService.h"
#include "Recognition/Code/GuesslangDetection.h"
#include "Recognition/Code/MagikaDetectionOpenBlas.h"
#include "Recognition/Highlight/HighlightCacheService.h"
#include "Recognition/Links/LinkMetadataService.h"
#include "Settings/KeyboardSettingsLink.h"
#include "Settings/SettingsWindow.h"

#include <QPointer>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <csignal>

namespace {
// The shortcut is declared and looked up under this one name; the two calls must agree on it.
const QString panelShortcut = QString::fromLatin1(GlobalShortcut::togglePanel);
// The panel shortcut's default: Super+Space.
constexpr QKeyCombination defaultPanelShortcut{Qt::MetaModifier, Qt::Key_Space};
// How long a copy asked to quit may take to save its history and let go;
// one that has not by then (stopped, hung) keeps running alone.
constexpr std::chrono::seconds takeOverPatience{10};

// Blocks in the box's own event loop until it is answered. The result is an index into
// alert.buttons, or -1 when the box ended without one of them being clicked, for example because
// the application is quitting.
int presentStoreRecoveryAlert(const StoreRecoveryAlert& alert)
{
    QMessageBox box(QMessageBox::Warning, QString(), alert.messageText);
    box.setInformativeText(alert.informativeText);
    QList<QPushButton*> buttons;
    for (const QString& title : alert.buttons)
        buttons << box.addButton(title, QMessageBox::AcceptRole);
    // The last button is the default. last() needs a non-empty list, so the alert must bring at
    // least one title.
    box.setDefaultButton(buttons.last());
    box.exec();
    return static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

// The one-time explanation when keystrokes cannot be typed; answers the
// chosen button's index ("Allow" first, the default).
int presentPasteExplanation(const QString& title, const QString& text, const QStringList& buttonTitles)
{
    QMessageBox box(QMessageBox::Information, QString(), title);
    box.setInformativeText(text);
    QList<QPushButton*> buttons;
    for (const QString& buttonTitle : buttonTitles)
        buttons << box.addButton(buttonTitle, QMessageBox::AcceptRole);
    // Without titles there is no first button to take. The box then supplies an OK button of its
    // own, which is not in the list, so the answer is -1.
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.first());
    box.exec();
    return static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

// Queued: a write may fail inside a setter or before the event loop runs.
void presentWarningLater(const SettingsProblemAlert& alert)
{
    // The lambda holds a copy of the alert, since the caller's may be gone when it runs. With qApp
    // as context the call is dropped if the application object goes first.
    QTimer::singleShot(0, qApp, [alert] {
        QMessageBox box(QMessageBox::Warning, QString(), alert.messageText);
        box.setInformativeText(alert.informativeText);
        box.addButton(QMessageBox::Ok);
        box.exec();
    });
}

// The store went bad under a running copy: a new copy takes over (asking
// this one to quit) and recovers it at its open, with the alert. Once only:
// a copy started for this does not start another.
void restartToRecoverTheStore()
{
    static const char marker[] = "STOVARY_RESTARTED_TO_RECOVER";
    if (qEnvironmentVariableIsSet(marker)) {
        Log::system(QStringLiteral("[store] The history store is damaged; capture stops until Stovary is started again."));
        return;
    }
    Log::system(QStringLiteral("[store] The history store is damaged; starting again to recover it."));
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    // A copy of this process's environment: the marker reaches only the new process, where the
    // test above finds it, and any value counts.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(marker), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // Detached, so the new copy lives on after this one has quit to make room for it.
    if (!process.startDetached())
        Log::system(QStringLiteral("[store] Stovary could not start again: ") + process.errorString());
}

void showUpdateOutcome(const SoftwareUpdater::CheckOutcome& outcome)
{
    const UpdateOutcomeMessage message = UpdateOutcomeMessage::make(outcome);
    // Over the window that asked (the settings window floats above others):
    // a box without a parent could open behind it, modal and out of reach.
    QMessageBox box(QMessageBox::Information, QString(), message.title, QMessageBox::NoButton, QApplication::activeWindow());
    box.setInformativeText(message.text);
    // Only an outcome with a release page gets this button. The test after exec() checks the
    // pointer first: when the box closes with no button clicked, both sides would be null and
    // compare equal, and an empty page would be opened.
    QPushButton* open = message.releasePage.isEmpty()
        ? nullptr
        : box.addButton(UpdateOutcomeMessage::openReleasePageButton, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Ok);
    box.exec();
    if (open && box.clickedButton() == open)
        QDesktopServices::openUrl(message.releasePage);
}

// Brings both detection models in line with the setting: loaded while it is on, unloaded while it
// is off. Turning it off also releases the shared highlighter, which turning it on does not bring
// back here.
void applyDetectCodeSetting()
{
    if (AppSettings::shared().detectCode()) {
        MagikaDetectionOpenBlas::shared().loadModel();
        GuesslangDetection::shared().loadModel();
        return;
    }
    MagikaDetectionOpenBlas::shared().unloadModel();
    GuesslangDetection::shared().unloadModel();
    HighlightCacheService::shared().releaseHighlighter();
}

// Said in the log and in a dialog when the lock stays another's.
void tellWhyThisCopyStops(const SingleInstance& instance)
{
    // A refused folder says nothing about another copy, so the text below would be wrong for it.
    // It is told in the log only, and no dialog opens.
    if (instance.directoryProblem()) {
        Log::system(QStringLiteral("Stovary does not start: its lock folder is refused: ") + *instance.directoryProblem()
            + QLatin1Char('.'));
        return;
    }
    // The process number is optional; without it the sentence names the other copy only in general
    // words.
    const QString other = instance.otherCopyProcessId()
        ? QStringLiteral("Another copy of Stovary (process %1)").arg(*instance.otherCopyProcessId())
        : QStringLiteral("Another copy of Stovary");
    const QString why = other
        + QStringLiteral(" is running but does not answer: it did not quit within %1 seconds of being asked.")
              .arg(takeOverPatience.count());
    Log::system(QStringLiteral("Stovary does not start. ") + why);
    QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("Stovary is already running but does not respond"));
    box.setInformativeText(why + QStringLiteral(" It may be stopped or hung. End that process, then start Stovary again."));
    box.addButton(QMessageBox::Ok);
    box.exec();
}
} // namespace

SystemShell::SystemShell(SingleInstance& instance)
    : instance_(instance)
{
    quitSignals_ = std::make_unique<UnixSignalWatcher>(std::initializer_list<int>{SIGINT, SIGTERM});
    // exit() rather than quit(): quit() first asks the windows to close, and an
    // open alert refuses, so a signal or a new copy would not end this one.
    const auto exitNow = [] { QCoreApplication::exit(0); };
    // Leaving the event loop through exit() still emits aboutToQuit, so the delegate's termination
    // work runs as it does after an ordinary quit. qApp is the context of these connections, so
    // the application object must exist before the shell is made.
    QObject::connect(quitSignals_.get(), &UnixSignalWatcher::received, qApp, exitNow);
    QObject::connect(&instance_, &SingleInstance::quitRequested, qApp, exitNow);
    NotificationCenter::defaultCenter().addObserver(
        NotificationName::historyStoreDamaged, qApp, [](const QVariantMap&) { restartToRecoverTheStore(); });
    NotificationCenter::defaultCenter().addObserver(
        NotificationName::imageRefused, qApp, [this](const QVariantMap& info) { tellOfRefusedImage(info); });
    // Another copy counts as running only while it holds the lock this one could not take.
    StoreBootstrap::Environment environment = StoreBootstrap::systemEnvironment();
    environment.isAnotherCopyRunning = [this] { return instance_.isAnotherCopyRunning(); };
    // Installed ahead of the settings' services below, because their historyHoldsItems callback
    // asks the shared store and must find this environment in place.
    StoreBootstrap::setSharedEnvironment(std::move(environment));

    GlobalShortcut::shared().declare(panelShortcut, defaultPanelShortcut);
    AppSettings::PanelShortcutProbe probe;
    // Asked anew at each call, so a shortcut changed during the run is seen, while defaultShortcut
    // stays fixed.
    probe.current = [] { return GlobalShortcut::shared().shortcut(panelShortcut); };
    probe.defaultShortcut = defaultPanelShortcut;
    // A history that holds items proves an earlier start, whatever became of the settings file.
    AppSettings::setSharedServices(
        {.loginItem = &loginItem_, .inputSources = &inputSources_, .panelShortcut = probe, .historyHoldsItems = [] {
             return StoreBootstrap::shared().historyHoldsItems();
         }});

    UserDefaults::standard().setWriteFailureHandler(
        [](const QString& failure) { presentWarningLater(SettingsProblemAlert::afterFailedWrite(failure)); });

    tapSource_ = std::make_unique<X11ModifierTapSource>();
    pressureSource_.start();
    updater_ = std::make_unique<SoftwareUpdater>(UserDefaults::standard(), QCoreApplication::applicationVersion());
    linkPanel();
    // The paste service is reached through panelState_, which linkPanel() has just made. Its
    // prompt and journal are set before the delegate exists, and so before the delegate can call
    // startCapture(), which asks the service to restore a cut-off paste.
    PasteService& paste = *panelState_->services().paste;
    paste.setExplanationPrompt(presentPasteExplanation);
    paste.setJournal(&pasteJournal_);
    // Made after the rest because services() takes raw pointers from updater_, panelState_ and
    // panelShell_. They must exist by now and stay alive as long as the delegate uses them.
    delegate_ = std::make_unique<AppDelegate>(services());
    SettingsOpener::setOpenAction([this] { openSettings(); });
}

SystemShell::~SystemShell()
{
    // The opener is shared by the process and its action captures this shell, so the action is
    // taken out before the members go.
    SettingsOpener::setOpenAction({});
}

QString SystemShell::versionText()
{
    return VersionBookkeeping::versionText(QCoreApplication::applicationVersion(), QStringLiteral(STOVARY_BUILD_NUMBER));
}

// Tries to get the lock, if need be from a running copy, and answers whether this copy may go on.
// It can be called again with the lock held: the whole take-over is then skipped.
bool SystemShell::takeOverFromOtherCopy(SingleInstance& instance)
{
    if (!instance.isAcquired()) {
        // Some folders were refused but a usable one was found, so the start goes on and the log
        // names the folder used instead.
        if (!instance.refusedDirectories().isEmpty() && !instance.directoryProblem())
            Log::system(QStringLiteral("[instance] ") + instance.refusedDirectories().join(QStringLiteral("; "))
                + QStringLiteral("; using ") + instance.directory() + QStringLiteral(" instead."));
        // One more plain attempt comes first, as the other copy may have quit since the lock was
        // last tried. Only if that fails, and the folder is not the reason, does the take-over
        // begin, with takeOverPatience (10 s) as its limit.
        if (!instance.acquire() && !instance.directoryProblem()) {
            StoreBootstrap::terminateDuplicateInstances(instance);
            instance.takeOver(takeOverPatience);
        }
    }
    // The lock itself decides, whichever of the steps above did or did not get it.
    if (!instance.isAcquired()) {
        // Two copies must never capture at once.
        tellWhyThisCopyStops(instance);
        return false;
    }
    // Reached only with the lock held, so a copy that has to stop never starts listening.
    instance.listen();
    return true;
}

// Logs every refused picture but tells the user only of the first, through the status item if that
// can show a message, otherwise in a box.
void SystemShell::tellOfRefusedImage(const QVariantMap& info)
{
    // The limit is shown in whole megapixels, as the integer division drops the rest: a limit of
    // 50,500,000 pixels would read as 50. A width or height absent from info reads as 0.
    const QString text =
        QStringLiteral("The picture you copied (%1 × %2 pixels) is larger than the %3 megapixels Stovary keeps, so it "
                       "is not in your history. Pictures this large are not captured.")
            .arg(info.value(NotificationKey::width).toInt())
            .arg(info.value(NotificationKey::height).toInt())
            .arg(CaptureImages::maxImagePixels / 1'000'000);
    Log::system(QStringLiteral("[capture] ") + text);
    // Once a run: every later picture as large would tell the same.
    if (toldOfRefusedImage_)
        return;
    toldOfRefusedImage_ = true;
    const QString title = QStringLiteral("Picture too large to keep");
    // The delegate or its status item may not exist yet. In that case, and when showMessage()
    // answers false, the box below takes over.
    StatusItem* status = delegate_ ? delegate_->statusItem() : nullptr;
    if (status && status->showMessage(title, text))
        return;
    // On the heap and not modal: the function returns while the box is still open, and the
    // attribute deletes the box when it is closed.
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), title);
    box->setInformativeText(text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

// Builds the panel in the order its parts need each other: first the links into the shell, then
// the state services, the previews that work with them, and the window shell over all three. The
// delegate is made only after this returns, which is why the links that use it test delegate_ at
// each call.
void SystemShell::linkPanel()
{
    panelLinks_.initialColumnCount = [] {
        const AppSettings& settings = AppSettings::shared();
        return initialColumnCount(
            StoreBootstrap::shared().sharedModelContainer()->mainContext(), settings.historyLimit(), settings.detectCode());
    };
    panelLinks_.statusItemGeometry = [this] {
        return delegate_ && delegate_->statusItem() ? delegate_->statusItem()->geometry() : QRect();
    };
    // Forgets the counted taps and the time of the last press. isModifierDown and isPressClean
    // keep their values, so a modifier held at this moment is still known to be held.
    panelLinks_.resetDoubleTap = [this] {
        DoubleTapService* service =
            delegate_ && delegate_->activation() ? delegate_->activation()->doubleTapService() : nullptr;
        if (service) {
            service->lastModifierDownTime = {};
            service->tapCount = 0;
        }
    };
    // Made before the link that follows, which dereferences it without a test.
    screenReader_ = std::make_unique<ScreenReaderStatus>();
    panelLinks_.isScreenReaderRunning = [this] { return screenReader_->isEnabled(); };
    panelState_ = std::make_unique<PanelStateServices>(processWidePanelServices());
    previews_ = std::make_unique<PreviewPanelManager>(panelState_->services());
    // The presenter gets a raw pointer; previews_ stays the owner and must outlive its use.
    PreviewPresenter::install(previews_.get());
    PanelShell::Services panel;
    panel.panel = panelState_->services();
    panel.previews = previews_.get();
    // The address of the member, not a copy: linkPanelState() and linkRows() fill more links when
    // the content is made, and the shell sees them through this pointer. Until then those links
    // are empty functions.
    panel.links = &panelLinks_;
    panel.defaults = &UserDefaults::standard();
    panel.previousApp = [this] { return delegate_ ? delegate_->previousApp() : std::nullopt; };
    panel.installUpdateNow = [this] { return delegate_ && delegate_->installUpdateNow(); };
    // panelShell_ is still empty at this point and is read only when the lambda runs. That must be
    // after the assignment below, or the view would get a null host. The controller's links are
    // set before the view is built, the row links after it, since they need the view's label
    // state.
    panel.makeContent = [this](ClipboardPanel& window) -> QWidget* {
        linkPanelState(window.controller());
        auto* view = new ClipboardPanelView(
            window.controller(), StoreBootstrap::shared().sharedModelContainer()->mainContext(), window.services());
        view->setWindow(&window);
        view->setPanelBackdrop(&window);
        view->setHost(panelShell_.get());
        linkRows(view->labelEdits());
        return view;
    };
    panelShell_ = std::make_unique<PanelShell>(std::move(panel));
    // The panel's motion follows the desktop's wish and its content opens to a
    // screen reader the setting turns on: both read again each time the panel
    // hides, so a changed setting holds from the next show on.
    FrameClock::shared().setMotionReduced(ReduceMotion::isRequested());
    NotificationCenter::defaultCenter().addObserver(
        NotificationName::panelDidHide, panelShell_.get(), [this](const QVariantMap&) {
            FrameClock::shared().setMotionReduced(ReduceMotion::isRequested());
            screenReader_->refresh();
        });
}

// Sets the links that depend on the label editor of the view just made; a later view replaces them
// with its own. Each use of the state tests the guarded pointer first, so once the view is gone
// the questions answer false and the commands leave the state alone.
void SystemShell::linkRows(LabelEditState& labelEdits)
{
    // The state goes with the view, which the panel window deletes.
    const QPointer<LabelEditState> state(&labelEdits);
    panelLinks_.isLabelEditing = [state] { return state && (state->isEditing() || state->isEditPending()); };
    panelLinks_.isLabelFieldReady = [state] { return state && state->isLabelFieldReady(); };
    panelLinks_.appendPendingLabelKeystrokes = [state](const QString& text) {
        if (state)
            state->appendPendingKeystrokes(text);
    };
    // The field gives up the keyboard (which stores its label), then the
    // edit is over and nothing stays buffered.
    panelLinks_.endLabelEditing = [state] {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        if (state)
            state->reset();
    };
    panelLinks_.isItemMenuOpen = [] { return RowEventCatcher::activeMenu() != nullptr; };
    // Looks for the menu again instead of relying on an earlier isItemMenuOpen answer, as it may
    // have closed in between; with none open, nothing happens.
    panelLinks_.closeItemMenu = [] {
        if (QMenu* menu = RowEventCatcher::activeMenu())
            menu->close();
    };
}

// Unlike the label links, these hold a plain reference to the controller, so they must not be
// called after it is gone. makeContent sets them anew for each window it is given.
void SystemShell::linkPanelState(PanelController& controller)
{
    panelLinks_.isPinned = [&controller] { return controller.isPinned(); };
    panelLinks_.isHistoryCollapsed = [&controller] { return controller.isHistoryCollapsed(); };
    panelLinks_.isHistoryToggling = [&controller] { return controller.isHistoryToggling(); };
    panelLinks_.setWarmingUpPanel = [&controller](bool on) { controller.setIsWarmingUpPanel(on); };
    // done is passed through untouched, so it is realizeForWarmUp() that decides when the prebuild
    // counts as finished.
    panelLinks_.startColumnPrebuild = [&controller](
                                          std::function<void()> done) { controller.realizeForWarmUp(std::move(done)); };
    // The badges come from the state services and not from the controller; the pointer is fetched
    // once, here, and kept in the link.
    panelLinks_.setCommandHeld = [badges = panelState_->services().badges](bool held) { badges->setIsCommandHeld(held); };
}

void SystemShell::startCapture(std::shared_ptr<ObjectStore> store)
{
    // This copy holds the single-instance lock now: a paste the last run
    // could not finish gets its clipboard back before anything is captured.
    panelState_->services().paste->restoreCutOffPaste();
    monitor_ = std::make_unique<ClipboardMonitor>(std::move(store));
    // The pipeline goes in before monitoring starts, so that the first change already meets it.
    // The appearance is passed as a question and not as a value, so a switch between light and
    // dark during the run is noticed.
    CapturePipeline::install(*monitor_, [] { return SharedLook::currentAppearance() == SharedLook::Appearance::dark; });
    monitor_->startMonitoring();
}

// Makes the window at the first opening and keeps it; later calls open the same one. Plain values
// put into the services, such as the version texts and the keyboard link, therefore stay as they
// were at that first opening, while the lambdas ask again at each call.
void SystemShell::openSettings()
{
    if (!settingsWindow_) {
        SettingsServices s;
        s.settings = &AppSettings::shared();
        s.shortcuts = &GlobalShortcut::shared();
        s.clock = &Clock::shared();
        // Answers null while there is no container, so the user of this function has to be ready
        // for that.
        s.modelContext = [] {
            const auto store = StoreBootstrap::shared().sharedModelContainer();
            return store ? &store->mainContext() : nullptr;
        };
        // Before startCapture() has run there is no monitor: the highlighter and the link cache
        // are still released, but the store is not vacuumed.
        s.afterHistoryCleared = [this] {
            HighlightCacheService::shared().releaseHighlighter();
            LinkMetadataService::shared().clearCache();
            // On the capture's own database actor, so it never races a capture's write.
            if (monitor_)
                monitor_->databaseActor().vacuumStore();
        };
        s.makeHighlighter = [] { return SyntaxHighlighter::create(); };
        s.canPostEvents = [] { return PasteAccess::isTrusted(); };
        s.requestPasteAccess = [paste = panelState_->services().paste] { paste->requestPasteAccess(); };
        s.checkForUpdates = [this] { delegate_->checkForUpdates(); };
        s.updatesConfigured = [this] { return updater_ && updater_->isActive(); };
        s.isCompositing = [] { return WindowHints::shared().isCompositing(); };
        s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
        // Set only when a command is known for this session; otherwise the member keeps its
        // default value. The command is copied into the lambda, as the optional ends with this
        // statement.
        if (const auto keyboard = KeyboardSettingsLink::forThisSession())
            s.openKeyboardSettings = [command = *keyboard] { KeyboardSettingsLink::launch(command); };
        s.shortVersion = QCoreApplication::applicationVersion();
        s.buildNumber = QStringLiteral(STOVARY_BUILD_NUMBER);
        settingsWindow_ = std::make_unique<SettingsWindow>(std::move(s));
    }
    settingsWindow_->open();
}

OnboardingWindowController::Dependencies SystemShell::onboardingDependencies()
{
    OnboardingWindowController::Dependencies d;
    d.settings = &AppSettings::shared();
    d.shortcuts = &GlobalShortcut::shared();
    d.frames = &FrameClock::shared();
    d.windowHints = &WindowHints::shared();
    d.panel = panelShell_.get();
    // isPinned stays empty until the panel's content is made, and calling an empty function would
    // throw; a panel not made yet counts as not pinned.
    d.isPanelPinned = [this] { return panelLinks_.isPinned && panelLinks_.isPinned(); };
    d.workspace = &Workspace::shared();
    // An application with no window id has nothing to bring forward and is passed over.
    d.activate = [](const RunningApplication& app) {
        if (app.windowId)
            ActiveWindow::shared().activate(app.windowId);
    };
    d.bundleIdentifier = QStringLiteral("stovary");
    d.pasteAccess.isTrusted = [] { return PasteAccess::isTrusted(); };
    // A value that was never stored counts as not asked.
    d.pasteAccess.hasRequested = [] {
        return UserDefaults::standard().boolValue(PasteService::requestedKey).value_or(false);
    };
    // Only records that access was asked for, under the key that hasRequested reads; it opens no
    // prompt itself.
    d.pasteAccess.request = [] { UserDefaults::standard().setValue(PasteService::requestedKey, true); };
    // The work runs later from the event loop, and is dropped if the application object is gone by
    // then.
    d.pasteAccess.after = [](std::chrono::milliseconds delay, std::function<void()> work) {
        QTimer::singleShot(delay, qApp, std::move(work));
    };
    d.reduceMotion = &ReduceMotion::isRequested;
    return d;
}

// Fills the delegate's table. The pointers are fetched now, while the lambdas do their work only
// when called, so the status item, the capture, the double-tap service and the first-run window
// are not made before the delegate asks for them.
AppDelegate::Services SystemShell::services()
{
    AppDelegate::Services s;
    s.settings = &AppSettings::shared();
    s.shortcuts = &GlobalShortcut::shared();
    s.clock = &Clock::shared();
    s.workspace = &Workspace::shared();
    s.updater = updater_.get();
    s.settingsLinks = panelState_->services().settingsLinks;
    s.versionText = versionText();
    s.bundleIdentifier = QStringLiteral("stovary");
    // The same take-over as at the start of the process. With the lock already held it comes down
    // to calling listen() again.
    s.terminateDuplicateInstances = [this] { takeOverFromOtherCopy(instance_); };
    s.makeStatusItem = [] { return std::make_unique<StatusItem>(); };
    s.imagePath = [](const QString& name) { return Bundle::resource(name, QStringLiteral("svg")); };
    s.sharedModelContainer = [] { return StoreBootstrap::shared().sharedModelContainer(); };
    s.startCapture = [this](std::shared_ptr<ObjectStore> store) { startCapture(std::move(store)); };
    s.applyDetectCodeSetting = applyDetectCodeSetting;
    s.recheckCodeItems = [] {
        recheckCodeItems(
            StoreBootstrap::shared().sharedModelContainer()->mainContext(), &CodeDetectionService::textIsOnlyLinks);
    };
    s.warmUpDetectors = [] { CodeDetectionService::warmUpDetectors(); };
    // Each service made here watches through the one tapSource_, which the shell keeps. The
    // service stores the settings and the clock as references, so it is given the shared
    // instances, which must outlive it.
    s.makeDoubleTapService = [this](std::function<void()> onDoubleTap) {
        return std::make_unique<DoubleTapService>(
            tapSource_.get(), AppSettings::shared(), Clock::shared(), std::move(onDoubleTap));
    };
    // X11 has no permission gate for watching keys; a start fails only
    // without a display or the input extension.
    s.isTrustedForKeyWatching = [] { return true; };
    // Two separate problems are told here. The settings alert is only queued, while the store's
    // recovery is taken up at once; if that opens a box, the box runs an event loop in which the
    // queued alert can already appear.
    s.presentStoreRecoveryIfNeeded = [] {
        if (const auto alert = SettingsProblemAlert::afterLoading(UserDefaults::standard()))
            presentWarningLater(*alert);
        StoreBootstrap::shared().presentStoreRecoveryIfNeeded([](const StoreRecovery& recovery) {
            StoreRecoveryAlert::show(
                recovery, presentStoreRecoveryAlert, [](const QString& folder) { FileManagerReveal::reveal(folder); });
        });
    };
    s.saveHistoryStoreOnQuit = [] { StoreBootstrap::shared().saveHistoryStoreOnQuit(); };
    s.showUpdateOutcome = showUpdateOutcome;
    // quit() asks the windows to close first, so an open alert can hold it up; the signal and
    // take-over path uses exit() and does not wait for them.
    s.quit = [] { QCoreApplication::quit(); };
    s.panel = panelShell_.get();
    // The dependencies are gathered anew for each window made, and onClose passes to that window.
    s.makeOnboarding = [this](std::function<void()> onClose) -> std::unique_ptr<OnboardingWindow> {
        return std::make_unique<OnboardingWindowController>(onboardingDependencies(), std::move(onClose));
    };
    return s;
}
