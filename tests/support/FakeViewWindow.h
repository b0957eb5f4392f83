/*
 * Stands in for the panel window by storing each request in public members. An animated resize
 * only stores its callbacks and sets the animating flag; it stays under way until the test calls
 * finish(), which runs them in a fixed order.
 */
#pragma once

#include "Panel/State/PanelViewWindow.h"

#include <QString>
#include <QStringList>

#include <chrono>

// A panel window that records what the view asks of it and finishes the
// animated resize on request.
class FakeViewWindow final : public PanelViewWindow {
public:
    double frameWidth() const override { return width; }
    bool isAnimatingHistory() const override { return animating; }
    // A second request before finish() replaces the stored callbacks, and those of the first are
    // not run.
    void animateColumnCountChange(bool expandingArg, int countArg, std::chrono::duration<double> durationArg,
        Progress progressArg, std::function<void()> landingArg, std::function<void()> completionArg) override
    {
        ++animations;
        expanding = expandingArg;
        count = countArg;
        duration = durationArg;
        progress = std::move(progressArg);
        landing = std::move(landingArg);
        completion = std::move(completionArg);
        animating = true;
    }
    // Lands (when collapsing), takes the new width, reports (1, 1) and completes.
    void finish(double newWidth)
    {
        // Landing runs while the window still has its old width and counts as animating.
        if (landing)
            landing();
        width = newWidth;
        // Cleared before the last two callbacks, so progress and completion see the new width and
        // no running animation.
        animating = false;
        if (progress)
            progress(1, 1);
        if (completion)
            completion();
    }
    void updateColumnCount(int columns) override { calls << QStringLiteral("columns %1").arg(columns); }
    // The lock is granted whatever the column count.
    bool lockInTabMode(int columns) override
    {
        calls << QStringLiteral("lock tabs %1").arg(columns);
        return true;
    }
    void applyMinimumWidth(double minimum) override { calls << QStringLiteral("minimum %1").arg(minimum); }
    void updateCornerRadius(bool compact) override { compactCorners = compact; }
    void markScrollViewsDirty() override { ++scrollViewsDirty; }
    void releasePixels() override { ++pixelReleases; }

    // The width changes only through finish() or by the test's own hand; updateColumnCount()
    // leaves it alone.
    double width = 480;
    bool animating = false;
    int animations = 0;
    // These hold the arguments of the latest animateColumnCountChange().
    bool expanding = false;
    int count = 0;
    std::chrono::duration<double> duration{};
    Progress progress;
    std::function<void()> landing;
    std::function<void()> completion;
    // Column, lock and minimum width requests in the order they came, such as "columns 2" and then
    // "lock tabs 2".
    QStringList calls;
    bool compactCorners = false;
    int scrollViewsDirty = 0;
    int pixelReleases = 0;
};
