#pragma once

#include <functional>

class ActiveWindow;
class ApplicationMenuTracker;
class AppSettings;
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
class KeyEventPoster;
class LinkMetadataService;
class MemoryPressure;
class ModifierKeyManager;
class NumberShortcutBadges;
class Pasteboard;
class PasteService;
class PinnedHeightCache;
class PowerSourceMonitor;
class Screens;
class SettingsLinkHelper;
class StagingDeadlines;
class Thumbnailer;
class UserDefaults;
class WindowHints;
class WindowList;

// The services of the floors below that the panel works with. The
// application fills them from its process-wide instances at start-up; a test
// over the fakes it installed. Every pointer is set and outlives the panel.
struct PanelServicesBelow {
    AppSettings* settings = nullptr;
    // The stored preferences the settings do not name (the paste access request).
    UserDefaults* defaults = nullptr;
    Clock* clock = nullptr;
    // The animations' ticks at the screen's refresh.
    FrameClock* frames = nullptr;
    Screens* screens = nullptr;
    WindowHints* windowHints = nullptr;
    ActiveWindow* activeWindow = nullptr;
    PowerSourceMonitor* power = nullptr;
    HighlightCacheService* highlights = nullptr;
    // The links' fetched titles and pictures.
    LinkMetadataService* linkMetadata = nullptr;
    // Whether the files of file and media items still exist.
    FileAvailabilityService* fileAvailability = nullptr;
    // The live state of Shift, for the previews.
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

// The services the panel's windows, views, columns and rows work with: those
// of the floors below and the panel's own. PanelStateServices fills one at
// start-up and the application hands it down with the panel; they never look
// a service up themselves. Every pointer is set and outlives the panel. Main
// thread only.
struct PanelServices : PanelServicesBelow {
    ImageCacheService* images = nullptr;
    PasteService* paste = nullptr;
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
    // What the columns share: the tracker of open menus, the pinned
    // sections' heights (recorded per column title, and measured per pins
    // and width) and the grid geometries.
    ApplicationMenuTracker* menus = nullptr;
    ColumnPinnedHeightRegistry* pinnedHeights = nullptr;
    PinnedHeightCache* pinnedHeightSeeds = nullptr;
    GridGeomMemo* gridGeoms = nullptr;
};
