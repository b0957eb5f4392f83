#pragma once

#include "Panel/Rows/LabelEditState.h"
#include "Panel/Rows/RowImageCache.h"
#include "Panel/Rows/RowServices.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Platform/Core/Clock.h"
#include "Platform/Desktop/PowerSourceMonitor.h"
#include "support/TestPanelServices.h"

// What a panel view gives its item views: its own label edit state, swipe
// tracker and rows' content images, and the row services over the panel's services of the moment
// (make it after the fakes, and before the views that use it).
struct PanelRowState {
    TestPanelServices panel;
    LabelEditState labelEdits{Clock::shared()};
    SwipeStateManager swipes{Clock::shared(), PowerSourceMonitor::shared()};
    RowImageCache rowImages;
    RowServices services = RowServices::of(panel.services(), labelEdits, swipes, rowImages);
};
