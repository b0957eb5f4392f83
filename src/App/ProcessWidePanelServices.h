#pragma once

#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/FileAvailabilityService.h"
#include "Model/ModifierKeyManager.h"
#include "Panel/State/PanelStateServices.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/FrameClock.h"
#include "Platform/Core/MemoryPressure.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Desktop/ActiveWindow.h"
#include "Platform/Desktop/KeyEventPoster.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Desktop/PowerSourceMonitor.h"
#include "Platform/Desktop/Screens.h"
#include "Platform/Desktop/Thumbnailer.h"
#include "Platform/Desktop/WindowHints.h"
#include "Platform/Desktop/WindowList.h"
#include "Recognition/Highlight/HighlightCacheService.h"
#include "Recognition/Links/LinkMetadataService.h"

// The process-wide services of the floors below that the panel's own
// services work with: what the program hands its panel at start-up, and what
// a test or benchmark gets over the fakes it installed before the call.
inline PanelStateServices::Below processWidePanelServices()
{
    PanelStateServices::Below below;
    below.settings = &AppSettings::shared();
    below.defaults = &UserDefaults::standard();
    below.clock = &Clock::shared();
    below.frames = &FrameClock::shared();
    below.screens = &Screens::shared();
    below.windowHints = &WindowHints::shared();
    below.activeWindow = &ActiveWindow::shared();
    below.power = &PowerSourceMonitor::shared();
    below.highlights = &HighlightCacheService::shared();
    below.linkMetadata = &LinkMetadataService::shared();
    below.fileAvailability = &FileAvailabilityService::shared();
    below.modifiers = &ModifierKeyManager::shared();
    below.monitor = [] { return ClipboardMonitor::shared(); };
    below.windowList = &WindowList::shared();
    below.keys = &KeyEventPoster::shared();
    below.clipboard = &Pasteboard::general();
    below.primarySelection = Pasteboard::primarySelection();
    below.thumbnailer = &Thumbnailer::shared();
    below.memoryPressure = &MemoryPressure::shared();
    return below;
}
