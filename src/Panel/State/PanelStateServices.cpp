/*
 * Builds the panel's own services on top of the ones passed in and gathers pointers to both sets
 * in services_.
 */
#include "Panel/State/PanelStateServices.h"

// Members are built in the order the header declares them, so beforeWait_, dragState_, dragFiles_
// and paste_ must stay declared ahead of the members that take them.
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
    // Copies only the base part, the pointers passed in; the lines below add the panel's own.
    static_cast<Below&>(services_) = below;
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
