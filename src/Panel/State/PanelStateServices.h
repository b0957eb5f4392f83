#pragma once

#include "Panel/State/Drag/DragTemporaryFiles.h"
#include "Panel/State/Drag/ItemDragCoordinator.h"
#include "Panel/State/Drag/ItemDragState.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Panel/State/Layout/ColumnPinnedHeights.h"
#include "Panel/State/Layout/GridGeomMemo.h"
#include "Panel/State/Layout/HistoryToggleFades.h"
#include "Panel/State/Layout/PinnedHeightCache.h"
#include "Panel/State/NumberShortcutBadges.h"
#include "Panel/State/PanelServices.h"
#include "Panel/State/Paste/PasteService.h"
#include "Panel/State/SettingsLinkHelper.h"
#include "Panel/State/Pointer/ApplicationMenuTracker.h"
#include "Panel/State/Staging/BeforeWaitScheduler.h"
#include "Panel/State/Staging/StagingDeadlines.h"

#include <functional>

class KeyEventPoster;
class MemoryPressure;
class Pasteboard;
class Thumbnailer;
class UserDefaults;
class WindowList;

// Owns the panel's own services and hands them out as one PanelServices.
// The application makes one at start-up and keeps it while the program
// runs; a test or benchmark makes one per fixture, after its fakes. Main
// thread only.
class PanelStateServices {
public:
    // The services of the floors below that the panel's own work with.
    // Every pointer is set and outlives this object.
    struct Below {
        AppSettings* settings = nullptr;
        // The stored preferences the settings do not name (the paste access request).
        UserDefaults* defaults = nullptr;
        Clock* clock = nullptr;
        FrameClock* frames = nullptr;
        Screens* screens = nullptr;
        WindowHints* windowHints = nullptr;
        ActiveWindow* activeWindow = nullptr;
        PowerSourceMonitor* power = nullptr;
        HighlightCacheService* highlights = nullptr;
        LinkMetadataService* linkMetadata = nullptr;
        FileAvailabilityService* fileAvailability = nullptr;
        ModifierKeyManager* modifiers = nullptr;
        // The capture engine, once capture started (none before it).
        std::function<ClipboardMonitor*()> monitor;
        // The windows under a drop, and the paste keystrokes.
        WindowList* windowList = nullptr;
        KeyEventPoster* keys = nullptr;
        // The clipboard, which pastes write and restore.
        Pasteboard* clipboard = nullptr;
        // The X11 PRIMARY selection, lent to terminals that paste it; may be
        // absent (no display).
        Pasteboard* primarySelection = nullptr;
        Thumbnailer* thumbnailer = nullptr;
        MemoryPressure* memoryPressure = nullptr;
    };

    explicit PanelStateServices(const Below& below);
    PanelStateServices(const PanelStateServices&) = delete;
    PanelStateServices& operator=(const PanelStateServices&) = delete;

    // Every pointer set, each to a service that lives as long as this.
    const PanelServices& services() const { return services_; }

private:
    NumberShortcutBadges badges_;
    HistoryToggleFades historyFades_;
    DispatcherBeforeWaitScheduler beforeWait_;
    StagingDeadlines stagingDeadlines_;
    ItemDragState dragState_;
    DragTemporaryFiles dragFiles_;
    PasteService paste_;
    ItemDragCoordinator dragCoordinator_;
    SettingsLinkHelper settingsLinks_;
    ImageCacheService images_;
    // What the columns share.
    ApplicationMenuTracker menus_;
    ColumnPinnedHeightRegistry pinnedHeights_;
    PinnedHeightCache pinnedHeightSeeds_;
    GridGeomMemo gridGeoms_;
    PanelServices services_;
};
