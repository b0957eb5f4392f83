#pragma once

#include <chrono>
#include <functional>

// What the panel view asks of its panel window: the column fit, the minimum
// width, the corner radius, the animated resize of the History toggle and
// the release of a long-hidden window's pixels.
// The window implements it; tests give a fake.
class PanelViewWindow {
public:
    // Eased and linear fraction of the animation, both from 0 to 1.
    using Progress = std::function<void(double eased, double linear)>;

    virtual double frameWidth() const = 0;
    virtual bool isAnimatingHistory() const = 0;
    // Resizes the window towards count columns over duration and
    // reports its progress; landing (when collapsing) runs just before the
    // final frame, completion after it. It may finish at once, calling
    // landing, progress(1, 1) and completion in that order.
    virtual void animateColumnCountChange(bool expanding, int count, std::chrono::duration<double> duration,
        Progress progress, std::function<void()> landing, std::function<void()> completion) = 0;
    virtual void updateColumnCount(int count) = 0;
    // True when the window locked itself in the tab layout.
    virtual bool lockInTabMode(int columnCount) = 0;
    virtual void applyMinimumWidth(double width) = 0;
    virtual void updateCornerRadius(bool compact) = 0;
    virtual void markScrollViewsDirty() = 0;
    // While hidden: lets go of the window's pixels (its background picture
    // and its buffer), which the next show paints again.
    virtual void releasePixels() = 0;

protected:
    ~PanelViewWindow() = default;
};
