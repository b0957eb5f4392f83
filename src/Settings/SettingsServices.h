#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class Clock;
class GlobalShortcut;
class ModelContext;
class SyntaxHighlighter;

// What the settings window reaches outside itself; the shell fills in the
// real services, tests fakes. Null callbacks do nothing.
struct SettingsServices {
    AppSettings* settings = nullptr;
    GlobalShortcut* shortcuts = nullptr;
    // The wall clock a timed capture pause is read against.
    Clock* clock = nullptr;
    // The history store's main context; null while the store is not open.
    std::function<ModelContext*()> modelContext;
    // After the history was cleared: release the highlighter, empty the
    // link-preview cache, vacuum the store on its database actor.
    std::function<void()> afterHistoryCleared;
    // A new syntax highlighter for the Appearance tab's code sample.
    std::function<std::unique_ptr<SyntaxHighlighter>()> makeHighlighter;
    // Whether Stovary may send the paste keystroke, and the request for it.
    std::function<bool()> canPostEvents;
    std::function<void()> requestPasteAccess;
    // The update button's action (the application delegate's check).
    std::function<void()> checkForUpdates;
    // Whether a compositor draws translucent windows (null: none does).
    std::function<bool()> isCompositing;
    // Whether an update feed is set up (null: none is).
    std::function<bool()> updatesConfigured;
    std::function<void(const QUrl&)> openUrl;
    // The desktop's keyboard-shortcut settings; nothing hides the link.
    std::function<void()> openKeyboardSettings;
    // "Stovary v<short version> (<build>)" parts; no line when either is empty.
    QString shortVersion;
    QString buildNumber;
};
