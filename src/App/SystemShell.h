#pragma once

#include "App/AppDelegate.h"
#include "Panel/Window/PanelLinks.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Panel/State/PanelStateServices.h"
#include "Panel/State/Paste/PasteJournal.h"
#include "Platform/Desktop/Linux/PressureStallSource.h"
#include "Platform/Desktop/Linux/XdgAutostartLoginItem.h"
#include "Platform/Desktop/X11/X11InputSources.h"
#include "Platform/Desktop/SingleInstance.h"

#include <QStandardPaths>
#include <QVariantMap>

#include <memory>

class ClipboardMonitor;
class LabelEditState;
class PanelController;
class PanelShell;
class PreviewPanelManager;
class ModifierTapSource;
class UnixSignalWatcher;
class SettingsWindow;
class ScreenReaderStatus;
class SoftwareUpdater;

// The real services behind the delegate: the history store, the capture
// engine, the X11 shortcut and modifier layers, the updater and the alerts.
// Made once this copy holds the single-instance lock, and lives for the
// whole process.
class SystemShell {
public:
    // instance: the lock this copy holds, kept until the shell is gone.
    explicit SystemShell(SingleInstance& instance);
    ~SystemShell();

    AppDelegate& delegate() { return *delegate_; }

    // The version text of this build, "<version> (<build>)".
    static QString versionText();
    // Takes the single-instance lock, asking a running copy to quit; false
    // (with a line saying why) when this copy must not run. Touches neither
    // the settings nor the history, which are the running copy's until then.
    static bool takeOverFromOtherCopy(SingleInstance& instance);

private:
    AppDelegate::Services services();
    OnboardingWindowController::Dependencies onboardingDependencies();
    void startCapture(std::shared_ptr<ObjectStore> store);
    // Creates the settings window on first use and brings it forward.
    void openSettings();
    // Tells the user, once a run, that a copied picture was too large to keep.
    void tellOfRefusedImage(const QVariantMap& info);
    void linkPanel();
    // The panel's own state answers the panel window's and the shell's questions.
    void linkPanelState(PanelController& controller);
    // The rows' label editing (the panel view's) and item menus, as the panel window asks for them.
    void linkRows(LabelEditState& labelEdits);

    SingleInstance& instance_;
    // The settings' backends: the autostart entry and the keyboard layouts.
    XdgAutostartLoginItem loginItem_;
    X11InputSources inputSources_;
    std::unique_ptr<UnixSignalWatcher> quitSignals_;
    std::unique_ptr<ModifierTapSource> tapSource_;
    // Memory pressure for the caches, where the kernel reports it.
    PressureStallSource pressureSource_;
    std::unique_ptr<SoftwareUpdater> updater_;
    std::unique_ptr<ClipboardMonitor> monitor_;
    // Beside the history store, whose folder only the user can read.
    PasteJournal pasteJournal_{
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Stovary/paste-journal")};
    PanelLinks panelLinks_;
    // The services the panel's windows and views work with.
    std::unique_ptr<PanelStateServices> panelState_;
    // The rows' and tiles' hover-preview window.
    std::unique_ptr<PreviewPanelManager> previews_;
    std::unique_ptr<ScreenReaderStatus> screenReader_;
    std::unique_ptr<PanelShell> panelShell_;
    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<SettingsWindow> settingsWindow_;
    bool toldOfRefusedImage_ = false;
};
