#pragma once

#include "Model/AppSettings.h"
#include "Platform/Shell/StatusItem.h"

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The status item's menu, built afresh at every opening from the state of
// that moment: the panel command with its key, the capture pause, the
// settings, the update command and Quit.
class StatusMenu {
public:
    struct State {
        bool isCapturePaused = false;
        std::optional<QString> pauseStatusText;
        bool isUpdateReady = false;
        QKeySequence openPanelKey;
    };

    // What the entries do. pauseCapture gets the entry's represented object:
    // a number of seconds, or an empty value for "until resumed".
    struct Actions {
        std::function<void()> togglePanel;
        std::function<void(const QVariant& representedObject)> pauseCapture;
        std::function<void()> resumeCapture;
        std::function<void()> openSettings;
        std::function<void()> checkForUpdates;
        std::function<void()> quit;
    };

    static inline const QString openPanelTitle = QStringLiteral("Open Stovary");
    static inline const QString settingsTitle = QStringLiteral("Settings...");
    static inline const QString checkForUpdatesTitle = QStringLiteral("Check for Updates...");
    static inline const QString restartToUpdateTitle = QStringLiteral("Restart to Update");
    static inline const QString quitTitle = QStringLiteral("Quit Stovary");
    static inline const QString pauseTitle = QStringLiteral("Pause Copying");
    static inline const QString resumeTitle = QStringLiteral("Resume Copying");

    static QList<StatusItem::MenuEntry> build(const State& state, const Actions& actions);
    // "Resume Copying" and the status line while paused, else "Pause
    // Copying" with its three durations.
    static QList<StatusItem::MenuEntry> pauseEntries(const State& state, const Actions& actions);

    // The key shown with "Open Stovary": the chosen modifier with itself as
    // modifier in double-tap mode (the menu shows it twice, "Alt+Alt"); the panel shortcut in shortcut mode, or none when no
    // shortcut is set or it has no key text.
    static QKeySequence openPanelKey(AppSettings::ActivationMode mode, AppSettings::DoubleTapModifier modifier,
        const std::optional<QKeyCombination>& shortcut);
};
