#pragma once

#include "App/ProcessWidePanelServices.h"
#include "Panel/State/PanelStateServices.h"

// The panel's own services of one test or benchmark, over the services of
// the floors below that are installed when it is made: declare it after the
// fakes of a fixture and before the views that use it.
class TestPanelServices : public PanelStateServices {
public:
    TestPanelServices()
        : PanelStateServices(processWidePanelServices())
    {
    }

    // What a panel controller is made with.
    Clock& clock() const { return *services().clock; }
    StagingDeadlines& stagingDeadlines() const { return *services().stagingDeadlines; }
};
