#pragma once

#include "Panel/State/PanelServices.h"

// The panel's services over each service's shared instance at the time of
// the call: the fakes a test installed by then, else the real ones.
PanelServices sharedPanelServices();
