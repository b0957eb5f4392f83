#pragma once

#include "Panel/State/Layout/PanelChrome.h"

class PanelController;

// The values the panel view hands down to its columns and their rows, with
// the defaults a column sees when nobody set them.
struct ColumnEnvironment {
    PanelController* panelController = nullptr;
    PanelChrome* panelChrome = nullptr;
    bool columnCompactStyle = false;
    bool columnShowsNumberBadges = false;
    PanelChrome::Mode columnChromeMode = PanelChrome::Mode::columns;
};
