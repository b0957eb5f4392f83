#pragma once

#include "Panel/State/Layout/PanelChrome.h"

// How the panel lays out its columns at a width: side by side, as tabs or in
// the compact form, and what goes with each form. Pure rules; the panel view
// feeds them its width and the controller's flags on every layout pass.
namespace LayoutModes {

// One column takes this many points of width wherever columns are counted.
inline constexpr double columnWidthUnit = 160;

struct Inputs {
    double width = 0;
    // Entries of the visible list.
    int visibleCount = 0;
    // The History column is collapsed and is the first visible entry.
    bool historyCollapsedFirst = false;
    bool inLiveResize = false;
    bool isHistoryToggling = false;
    bool isLockedInCompact = false;
    bool isLockedInTabMode = false;
    // The current time is before the resize hold.
    bool withinResizeHold = false;
};

struct Decision {
    PanelChrome::Mode mode = PanelChrome::Mode::columns;
    // Each column's width: width / columns side by side, the whole width alone.
    double columnWidth = 0;
    // A resize, a History toggle or the resize hold is under way: staging waits.
    bool transient = false;
    // The columns counted for the decision (at least 1).
    int columnCount = 1;
};

// The count less the collapsed History column; never below 0.
int effectiveColumnCount(int count, bool historyCollapsedFirst);

Decision decide(const Inputs& inputs);

// Minimum panel width for the form: 200 while resizing or compact, 300 in
// tabs, 360 in columns.
double minimumWidth(PanelChrome::Mode mode, bool inLiveResize);
// 12 in the compact form, else 28.
double cornerRadius(bool compact);

} // namespace LayoutModes
