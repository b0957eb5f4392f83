#include "Panel/State/PanelStateServices.h"

#include "Panel/State/Drag/DragTemporaryFiles.h"
#include "Panel/State/Drag/ItemDragCoordinator.h"
#include "Panel/State/Drag/ItemDragState.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Panel/State/Paste/PasteService.h"
#include "Panel/State/SettingsLinkHelper.h"
#include "Panel/State/Staging/StagingDeadlines.h"

PanelStateServices::PanelStateServices(const Below& below)
{
    services_.settings = below.settings;
    services_.clock = below.clock;
    services_.frames = below.frames;
    services_.screens = below.screens;
    services_.windowHints = below.windowHints;
    services_.activeWindow = below.activeWindow;
    services_.power = below.power;
    services_.highlights = below.highlights;
    services_.linkMetadata = below.linkMetadata;
    services_.modifiers = below.modifiers;
    services_.monitor = below.monitor;
    services_.badges = &badges_;
    services_.historyFades = &historyFades_;
    services_.images = &ImageCacheService::shared();
    services_.paste = &PasteService::shared();
    services_.settingsLinks = &SettingsLinkHelper::shared();
    services_.stagingDeadlines = &StagingDeadlines::shared();
    services_.dragState = &ItemDragState::shared();
    services_.dragCoordinator = &ItemDragCoordinator::shared();
    services_.dragFiles = &DragTemporaryFiles::shared();
}
