#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

// What the panel window and the shell's panel half ask of the panel's state,
// its views and its rows, as plain calls. The application fills in the real
// ones; each left empty answers as a panel without that piece would (not
// pinned, nothing collapsed, no label edit, no menu).
struct PanelLinks {
    // Panel state.
    std::function<bool()> isPinned;
    std::function<bool()> isHistoryCollapsed;
    std::function<bool()> isHistoryToggling;
    std::function<void(bool)> setWarmingUpPanel;
    std::function<void(bool)> setInLiveResize;
    // Realises the columns in staging order and calls done when finished.
    std::function<void(std::function<void()> done)> startColumnPrebuild;
    // The rows' number badges: Ctrl is held.
    std::function<void(bool)> setCommandHeld;

    // Rows: the label editor.
    std::function<bool()> isLabelEditing; // being edited or about to be
    std::function<bool()> isLabelFieldReady;
    std::function<void(const QString&)> appendPendingLabelKeystrokes;
    std::function<void()> endLabelEditing; // drops buffered keystrokes
    // Rows: an item's context menu open over the panel; closing it.
    std::function<bool()> isItemMenuOpen;
    std::function<void()> closeItemMenu;

    // The shell: the number of columns for the store, the double tap's
    // press count, and the screen area of the tray icon.
    std::function<int()> initialColumnCount;
    std::function<void()> resetDoubleTap;
    std::function<QRect()> statusItemGeometry;
    // Super is still held from the shortcut that opened the panel.
    std::function<bool()> isControlHeldFromShortcut;
    // A screen reader runs: the panel's content is then open to accessibility clients.
    std::function<bool()> isScreenReaderRunning;

    static bool ask(const std::function<bool()>& question) { return question && question(); }
    template <typename... Args> static void tell(const std::function<void(Args...)>& call, Args... args)
    {
        if (call)
            call(args...);
    }
};
