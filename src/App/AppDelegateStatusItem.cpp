// The status item's icon, clicks and menu, and the menu's actions.
#include "App/AppDelegate.h"

#include "Panel/State/SettingsLinkHelper.h"
#include "App/StatusIcon.h"
#include "App/StatusMenu.h"
#include "Model/AppSettings.h"
#include "Model/NotificationNames.h"
#include "Platform/Desktop/GlobalShortcut.h"
#include "Platform/Core/NotificationCenter.h"

#include <QPointer>

// Does nothing until createStatusItem has made the item, so it can be called at any point of the
// start-up.
void AppDelegate::updateStatusIcon()
{
    if (!statusItem_)
        return;
    AppSettings& settings = *services_.settings;
    const auto path = [this](const QString& name) { return services_.imagePath ? services_.imagePath(name) : QString(); };
    const bool paused = settings.isCapturePaused();
    // The last argument tells whether a paused image exists: an empty path, from a missing file or
    // a missing imagePath callback, makes it false.
    const StatusIcon icon =
        StatusIcon::forState(paused, settings.pauseStatusText(), !path(StatusIcon::pausedIconName).isEmpty());
    statusItem_->setImage(path(icon.imageName));
    statusItem_->setAccessibilityDescription(icon.accessibilityDescription);
    statusItem_->setToolTip(icon.toolTip);
}

void AppDelegate::observeCapturePause()
{
    QPointer<AppDelegate> self(this);
    NotificationCenter::defaultCenter().addObserver(NotificationName::capturePauseChanged, this, [self](const QVariantMap&) {
        if (self)
            self->updateStatusIcon();
    });
    // Restored after the observer is in place, so that a capturePauseChanged posted during the
    // restore also reaches the icon.
    services_.settings->restoreCapturePause();
}

void AppDelegate::statusItemClicked(StatusItem::Click click)
{
    if (click == StatusItem::Click::menu)
        buildStatusMenu();
    else
        togglePanel();
}

void AppDelegate::buildStatusMenu()
{
    if (statusItem_)
        statusItem_->popUpMenu(statusMenuEntries());
}

// Takes a snapshot of the settings on each call, so a menu has to be built anew for each opening
// to show the current pause and update state.
QList<StatusItem::MenuEntry> AppDelegate::statusMenuEntries()
{
    const AppSettings& settings = *services_.settings;
    StatusMenu::State state;
    state.isCapturePaused = settings.isCapturePaused();
    state.pauseStatusText = settings.pauseStatusText();
    state.isUpdateReady = settings.isUpdateReady();
    state.openPanelKey = openPanelKey();

    // The actions keep this bare pointer, so the entries must not be triggered after the delegate
    // is gone.
    AppDelegate* self = this;
    StatusMenu::Actions actions;
    actions.togglePanel = [self] { self->togglePanel(); };
    actions.pauseCapture = [self](const QVariant& seconds) { self->pauseCapture(seconds); };
    actions.resumeCapture = [self] { self->resumeCapture(); };
    actions.openSettings = [links = services_.settingsLinks] {
        if (links)
            links->openSettings();
    };
    actions.checkForUpdates = [self] { self->checkForUpdates(); };
    actions.quit = services_.quit;
    return StatusMenu::build(state, actions);
}

// Without a shortcut service the combination is passed on as nullopt, and StatusMenu decides from
// the mode and modifier what to show.
QKeySequence AppDelegate::openPanelKey() const
{
    const AppSettings& settings = *services_.settings;
    const QString name = QString::fromLatin1(GlobalShortcut::togglePanel);
    const auto shortcut = services_.shortcuts ? services_.shortcuts->shortcut(name) : std::nullopt;
    return StatusMenu::openPanelKey(settings.activationMode(), settings.doubleTapModifier(), shortcut);
}

void AppDelegate::pauseCapture(const QVariant& representedObject)
{
    // Anything but a number pauses until resumed by hand.
    switch (representedObject.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        services_.settings->pauseCapture(std::chrono::duration<double>(representedObject.toDouble()));
        break;
    default:
        services_.settings->pauseCapture(std::nullopt);
    }
}

void AppDelegate::resumeCapture()
{
    services_.settings->resumeCapture();
}

// Runs the action stored by willInstallUpdateOnQuit. The action is not cleared, so a later call
// runs it again.
bool AppDelegate::installUpdateNow()
{
    if (!installUpdateNow_)
        return false;
    installUpdateNow_();
    return true;
}

// An installation left waiting takes precedence: it is run instead of asking the updater for
// another check.
void AppDelegate::checkForUpdates()
{
    if (installUpdateNow_) {
        installUpdateNow_();
        return;
    }
    // A tray application has no window to activate before the answer shows.
    if (services_.updater)
        services_.updater->checkForUpdates();
}
