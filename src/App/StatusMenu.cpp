/*
 * Builds the status item's menu as a list of plain entries from a snapshot of the state and a set
 * of callbacks. build() lays out the fixed frame and puts the result of pauseEntries() between its
 * first two separators, so a pause changes that section alone. openPanelKey() is not called here:
 * build() takes the key ready-made from the state.
 */
#include "App/StatusMenu.h"

#include "Platform/Core/KeyNames.h"
#include "Platform/Desktop/GlobalShortcut.h"

namespace {
using Entry = StatusItem::MenuEntry;

Entry command(const QString& title, std::function<void()> action, const QString& iconName = {})
{
    Entry entry;
    entry.title = title;
    entry.action = std::move(action);
    entry.iconName = iconName;
    return entry;
}

// The entry holds its own copy of the callback and does not need the Actions object later. An
// unset callback makes the entry do nothing, where calling an empty std::function would throw.
Entry pauseDuration(const QString& title, const QVariant& seconds, const StatusMenu::Actions& actions)
{
    return command(title, [pause = actions.pauseCapture, seconds] {
        if (pause)
            pause(seconds);
    });
}
} // namespace

QList<StatusItem::MenuEntry> StatusMenu::build(const State& state, const Actions& actions)
{
    Entry open = command(openPanelTitle, actions.togglePanel);
    open.keyEquivalent = state.openPanelKey;
    Entry settings = command(settingsTitle, actions.openSettings);
    settings.keyEquivalent = QKeySequence(Qt::ControlModifier | Qt::Key_Comma);
    Entry quit = command(quitTitle, actions.quit);
    quit.keyEquivalent = QKeySequence(Qt::ControlModifier | Qt::Key_Q);

    QList<Entry> entries{open, Entry::separatorEntry()};
    entries += pauseEntries(state, actions);
    // The update entry keeps its place, action and icon in both states; only its title tells that
    // an update is ready.
    entries << Entry::separatorEntry() << settings
            << command(state.isUpdateReady ? restartToUpdateTitle : checkForUpdatesTitle, actions.checkForUpdates,
                   QStringLiteral("view-refresh"))
            << Entry::separatorEntry() << quit;
    return entries;
}

QList<StatusItem::MenuEntry> StatusMenu::pauseEntries(const State& state, const Actions& actions)
{
    if (state.isCapturePaused) {
        Entry status;
        status.title = state.pauseStatusText.value_or(QString());
        status.enabled = false;
        return {command(resumeTitle, actions.resumeCapture, QStringLiteral("media-playback-start")), status};
    }
    Entry pause;
    pause.title = pauseTitle;
    pause.iconName = QStringLiteral("media-playback-pause");
    // The durations are doubles in seconds: 15 × 60 = 900.0 and 60 × 60 = 3600.0.
    pause.submenu = {pauseDuration(QStringLiteral("For 15 Minutes"), 900.0, actions),
        pauseDuration(QStringLiteral("For 1 Hour"), 3600.0, actions),
        pauseDuration(QStringLiteral("Until I Resume"), QVariant(), actions)};
    return {pause};
}

QKeySequence StatusMenu::openPanelKey(AppSettings::ActivationMode mode, AppSettings::DoubleTapModifier modifier,
    const std::optional<QKeyCombination>& shortcut)
{
    if (mode == AppSettings::ActivationMode::shortcut) {
        // The test for a missing shortcut must come first, as the second test dereferences the
        // optional.
        if (!shortcut || GlobalShortcut::keyEquivalent(*shortcut).isEmpty())
            return {};
        return QKeySequence(*shortcut);
    }
    // The modifier with itself as modifier: the menu shows it twice.
    const KeyNames::Modifier& key = KeyNames::modifier(AppSettings::modifierKey(modifier));
    return QKeySequence(QKeyCombination(key.flag, key.key));
}
