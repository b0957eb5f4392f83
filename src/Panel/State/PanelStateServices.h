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

// Owns the panel's own services and hands them out as one PanelServices.
// The application makes one at start-up and keeps it while the program
// runs; a test or benchmark makes one per fixture, after its fakes. Main
// thread only.
class PanelStateServices {
public:
    // The services of the floors below that the panel's own work with.
    using Below = PanelServicesBelow;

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
