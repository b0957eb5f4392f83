#include "Panel/State/PanelStateServices.h"

PanelStateServices::PanelStateServices(const Below& below)
    : stagingDeadlines_(*below.clock, beforeWait_)
    , dragFiles_(DragTemporaryFiles::defaultBaseFolder(), *below.clock)
    , paste_({*below.clock, *below.clipboard, *below.activeWindow, *below.keys, *below.settings, *below.defaults,
          below.monitor})
    , dragCoordinator_(dragFiles_, dragState_, paste_, *below.windowList)
    , settingsLinks_(*below.clock)
    , images_(*below.thumbnailer, *below.memoryPressure)
{
    paste_.setPrimarySelection(below.primarySelection);
    services_.settings = below.settings;
    services_.clock = below.clock;
    services_.clipboard = below.clipboard;
    services_.frames = below.frames;
    services_.screens = below.screens;
    services_.windowHints = below.windowHints;
    services_.activeWindow = below.activeWindow;
    services_.power = below.power;
    services_.highlights = below.highlights;
    services_.linkMetadata = below.linkMetadata;
    services_.fileAvailability = below.fileAvailability;
    services_.modifiers = below.modifiers;
    services_.monitor = below.monitor;
    services_.badges = &badges_;
    services_.historyFades = &historyFades_;
    services_.menus = &menus_;
    services_.pinnedHeights = &pinnedHeights_;
    services_.pinnedHeightSeeds = &pinnedHeightSeeds_;
    services_.gridGeoms = &gridGeoms_;
    services_.stagingDeadlines = &stagingDeadlines_;
    services_.beforeWait = &beforeWait_;
    services_.images = &images_;
    services_.paste = &paste_;
    services_.settingsLinks = &settingsLinks_;
    services_.dragState = &dragState_;
    services_.dragCoordinator = &dragCoordinator_;
    services_.dragFiles = &dragFiles_;
}
