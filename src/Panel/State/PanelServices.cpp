/*
 * Gathers process-wide instances into one PanelServices value, so that code handed the struct
 * reaches them without looking them up. The struct keeps only the addresses: it owns nothing, and
 * copies of it refer to the same objects. The capture monitor is the exception, being fetched
 * through a function at each use.
 */
#include "Panel/State/PanelServices.h"

#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/ModifierKeyManager.h"
#include "Panel/State/Drag/DragTemporaryFiles.h"
#include "Panel/State/Drag/ItemDragCoordinator.h"
#include "Panel/State/Drag/ItemDragState.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Panel/State/Layout/HistoryToggleFades.h"
#include "Panel/State/NumberShortcutBadges.h"
#include "Panel/State/Paste/PasteService.h"
#include "Panel/State/SettingsLinkHelper.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/FrameClock.h"
#include "Platform/Desktop/ActiveWindow.h"
#include "Platform/Desktop/PowerSourceMonitor.h"
#include "Platform/Desktop/Screens.h"
#include "Platform/Desktop/WindowHints.h"
#include "Recognition/Highlight/HighlightCacheService.h"
#include "Recognition/Links/LinkMetadataService.h"

PanelServices PanelServices::sharedInstances()
{
    PanelServices s;
    s.settings = &AppSettings::shared();
    s.clock = &Clock::shared();
    s.frames = &FrameClock::shared();
    s.screens = &Screens::shared();
    s.windowHints = &WindowHints::shared();
    s.activeWindow = &ActiveWindow::shared();
    s.power = &PowerSourceMonitor::shared();
    s.images = &ImageCacheService::shared();
    s.highlights = &HighlightCacheService::shared();
    s.linkMetadata = &LinkMetadataService::shared();
    s.paste = &PasteService::shared();
    // Stored as a function because the monitor is absent until capture starts: a pointer taken
    // here could stay null, while each call through the function asks again.
    s.monitor = [] { return ClipboardMonitor::shared(); };
    s.settingsLinks = &SettingsLinkHelper::shared();
    s.badges = &NumberShortcutBadges::shared();
    s.stagingDeadlines = &StagingDeadlines::shared();
    s.historyFades = &HistoryToggleFades::shared();
    s.dragState = &ItemDragState::shared();
    s.dragCoordinator = &ItemDragCoordinator::shared();
    s.dragFiles = &DragTemporaryFiles::shared();
    s.modifiers = &ModifierKeyManager::shared();
    return s;
}
