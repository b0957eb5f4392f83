#pragma once

#include "Platform/Desktop/Workspace.h"

#include <QPointF>
#include <Qt>

#include <optional>

// The panel window's shell as the rest of the program sees it: showing,
// hiding and warming the panel up, the item-drag hooks, and what the panel's
// views ask of the application around them. Main thread only.
class PanelHost {
public:
    virtual ~PanelHost() = default;

    // Creates the panel and starts its off-screen warm-up on a later turn of
    // the event loop.
    virtual void setUpPanel() = 0;
    // Shows the panel when it is hidden or warming up, hides it otherwise.
    virtual void togglePanel() = 0;
    // Closes the panel; with restoreFocus the window that was active before
    // it opened gets the keyboard back.
    virtual void hidePanel(bool restoreFocus) = 0;
    virtual bool isPanelVisible() const = 0;
    virtual bool isWarmingUpPanel() const = 0;
    // Ctrl, Alt and Meta still held from the shortcut that opened the panel.
    virtual Qt::KeyboardModifiers residualHotkeyModifiers() const = 0;
    // The rows' number badges follow the modifiers (the keyboard's when none).
    virtual void updateNumberShortcutBadges(std::optional<Qt::KeyboardModifiers> modifiers = std::nullopt) = 0;
    // Restyles the panel after the glass setting changed.
    virtual void rebuildBackground() = 0;
    // An item drag is about to start / moved to a screen point.
    virtual void prepareForItemDrag() = 0;
    virtual void itemDragMoved(QPointF screenPoint) = 0;
    // After an item drag: finishes hiding a faded panel, or gives the shown
    // panel its watchers back.
    virtual void restoreAfterItemDrag() = 0;
    // The same on a later turn of the event loop, once the drag has ended.
    virtual void itemDragEnded() = 0;
    // The application that was active before the panel opened.
    virtual std::optional<RunningApplication> previousApp() const = 0;
    // Installs a downloaded update now; false when none waits.
    virtual bool installUpdateNow() = 0;
};
