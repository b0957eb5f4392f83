#pragma once

class AppSettings;
class Clock;
class FrameClock;
class HighlightCacheService;
class ImageCacheService;
class ItemDragState;
class LabelEditState;
class ModifierKeyManager;
class NumberShortcutBadges;
class PowerSourceMonitor;
class RowImageCache;
class SettingsLinkHelper;
class SwipeStateManager;
struct PanelServices;

// What the item views (rows, tiles, single characters, previews, swipes,
// badges and menus) work with: the panel's services they read, and the
// panel's own label edit, swipe tracker and rows' content images. The panel
// view makes one and its columns hand it to every view they make; each view
// keeps a copy. Every pointer is set and outlives the views. Main thread only.
struct RowServices {
    AppSettings* settings = nullptr;
    Clock* clock = nullptr;
    FrameClock* frames = nullptr;
    PowerSourceMonitor* power = nullptr;
    ImageCacheService* images = nullptr;
    HighlightCacheService* highlights = nullptr;
    NumberShortcutBadges* badges = nullptr;
    ItemDragState* dragState = nullptr;
    ModifierKeyManager* modifiers = nullptr;
    SettingsLinkHelper* settingsLinks = nullptr;
    LabelEditState* labelEdits = nullptr;
    SwipeStateManager* swipes = nullptr;
    RowImageCache* rowImages = nullptr;

    static RowServices of(
        const PanelServices& panel, LabelEditState& labelEdits, SwipeStateManager& swipes, RowImageCache& rowImages);
};
