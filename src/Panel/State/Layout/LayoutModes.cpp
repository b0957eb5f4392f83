/*
 * Turns a width, a column count and the controller's flags into a layout form and a column width,
 * without keeping any state. Only a live resize outside a History toggle picks the form from the
 * width; otherwise the locks decide, compact before tabs.
 */
#include "Panel/State/Layout/LayoutModes.h"

#include <algorithm>
#include <cmath>

namespace LayoutModes {

namespace {
constexpr double compactAbove = 50;
constexpr double tabsFrom = 295;
constexpr double tabsSlack = 5;
} // namespace

int effectiveColumnCount(int count, bool historyCollapsedFirst)
{
    return std::max(0, historyCollapsedFirst ? count - 1 : count);
}

Decision decide(const Inputs& in)
{
    Decision d;
    // At least 1, even for an empty list or a lone collapsed History, so the division below never
    // meets zero.
    d.columnCount = std::max(1, effectiveColumnCount(std::max(1, in.visibleCount), in.historyCollapsedFirst));
    const double w = in.width;
    if (in.inLiveResize && !in.isHistoryToggling) {
        // Comparisons with a NaN width are all false, so it gives columns.
        if (w > compactAbove && w < tabsFrom)
            d.mode = PanelChrome::Mode::compact;
        else if (w >= tabsFrom && columnWidthUnit * d.columnCount - tabsSlack > w)
            d.mode = PanelChrome::Mode::tabs;
        else
            d.mode = PanelChrome::Mode::columns;
    } else if (in.isLockedInCompact) {
        d.mode = PanelChrome::Mode::compact;
    } else if (in.isLockedInTabMode) {
        d.mode = PanelChrome::Mode::tabs;
    } else {
        d.mode = PanelChrome::Mode::columns;
    }
    d.columnWidth = d.mode == PanelChrome::Mode::columns ? w / d.columnCount : w;
    d.transient = in.inLiveResize || in.isHistoryToggling || in.withinResizeHold;
    return d;
}

double minimumWidth(PanelChrome::Mode mode, bool inLiveResize)
{
    // Must stay below 295, or a drag could not reach the widths for which decide picks compact.
    if (inLiveResize)
        return 200;
    switch (mode) {
    case PanelChrome::Mode::compact:
        return 200;
    case PanelChrome::Mode::tabs:
        return 300;
    case PanelChrome::Mode::columns:
        break;
    }
    return 360;
}

double cornerRadius(bool compact)
{
    return compact ? 12 : 28;
}

} // namespace LayoutModes
