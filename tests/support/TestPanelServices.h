#pragma once

#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/FileAvailabilityService.h"
#include "Model/ModifierKeyManager.h"
#include "Panel/State/PanelStateServices.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/FrameClock.h"
#include "Platform/Core/MemoryPressure.h"
#include "Platform/Desktop/ActiveWindow.h"
#include "Platform/Desktop/KeyEventPoster.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Desktop/PowerSourceMonitor.h"
#include "Platform/Desktop/Screens.h"
#include "Platform/Desktop/Thumbnailer.h"
#include "Platform/Desktop/WindowHints.h"
#include "Platform/Desktop/WindowList.h"
#include "Recognition/Highlight/HighlightCacheService.h"
#include "Recognition/Links/LinkMetadataService.h"

// The panel's own services of one test or benchmark, over the services of
// the floors below that are installed when it is made: declare it after the
// fakes of a fixture and before the views that use it.
class TestPanelServices : public PanelStateServices {
public:
    TestPanelServices()
        : PanelStateServices(processWide())
    {
    }

    // What a panel controller is made with.
    Clock& clock() const { return *services().clock; }
    StagingDeadlines& stagingDeadlines() const { return *services().stagingDeadlines; }

private:
    static Below processWide()
    {
        Below below;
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
};
