#pragma once

#include <functional>

class ActiveWindow;
class AppSettings;
class ApplicationMenuTracker;
class BeforeWaitScheduler;
class ClipboardMonitor;
class Clock;
class ColumnPinnedHeightRegistry;
class DragTemporaryFiles;
class FileAvailabilityService;
class FrameClock;
class GridGeomMemo;
class HighlightCacheService;
class HistoryToggleFades;
class ImageCacheService;
class ItemDragCoordinator;
class ItemDragState;
class LinkMetadataService;
class ModifierKeyManager;
class NumberShortcutBadges;
class Pasteboard;
class PasteService;
class PinnedHeightCache;
class PowerSourceMonitor;
class Screens;
class SettingsLinkHelper;
class StagingDeadlines;
class WindowHints;

// The services the panel's windows, views, columns and rows work with.
// PanelStateServices fills one at start-up and the application hands it down
// with the panel; they never look a service up themselves. Every pointer is
// set and outlives the panel. Main thread only.
struct PanelServices {
    AppSettings* settings = nullptr;
    Clock* clock = nullptr;
    // The clipboard.
    Pasteboard* clipboard = nullptr;
    // The animations' ticks at the screen's refresh.
    FrameClock* frames = nullptr;
    Screens* screens = nullptr;
    WindowHints* windowHints = nullptr;
    ActiveWindow* activeWindow = nullptr;
    PowerSourceMonitor* power = nullptr;
    ImageCacheService* images = nullptr;
    // Whether the files of file and media items still exist.
    FileAvailabilityService* fileAvailability = nullptr;
    HighlightCacheService* highlights = nullptr;
    // The links' fetched titles and pictures.
    LinkMetadataService* linkMetadata = nullptr;
    PasteService* paste = nullptr;
    // The capture engine, once capture started (none before it).
    std::function<ClipboardMonitor*()> monitor;
    SettingsLinkHelper* settingsLinks = nullptr;
    // Panel-wide state the views share: the number badges, the staging
    // deadlines and the event loop's "before waiting" they end at, the
    // History toggle's fades, the item drag.
    NumberShortcutBadges* badges = nullptr;
    StagingDeadlines* stagingDeadlines = nullptr;
    BeforeWaitScheduler* beforeWait = nullptr;
    HistoryToggleFades* historyFades = nullptr;
    ItemDragState* dragState = nullptr;
    ItemDragCoordinator* dragCoordinator = nullptr;
    DragTemporaryFiles* dragFiles = nullptr;
    // The live state of Shift, for the previews.
    ModifierKeyManager* modifiers = nullptr;
    // What the columns share: the tracker of open menus, the pinned
    // sections' heights (recorded per column title, and measured per pins
    // and width) and the grid geometries.
    ApplicationMenuTracker* menus = nullptr;
    ColumnPinnedHeightRegistry* pinnedHeights = nullptr;
    PinnedHeightCache* pinnedHeightSeeds = nullptr;
    GridGeomMemo* gridGeoms = nullptr;
};
