#pragma once

#include <functional>

// The item rows' minimum content height for a text size: room for two lines
// of the user-interface font, or one line plus a smaller second line and a
// 2-point gap, whichever is taller, and never below 32 points.
class RowMetrics {
public:
    static constexpr double minimumHeight = 32;

    // ascent + descent + leading of the system user-interface font at size.
    static double lineHeight(double size);
    // max(32, ceil(max(2 L(f), L(f) + 2 + L(f - 1)))), L = lineHeight.
    static double minRowContentHeight(double fontSize);
    // The same over another line height L (a font of the caller's choice).
    static double minRowContentHeight(double fontSize, const std::function<double(double)>& lineHeightAt);
};
