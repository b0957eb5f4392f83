#pragma once

// What the shell needs of the panel window. The panel fills it in; until
// then the shell runs without one and its toggle only logs.
class PanelHost {
public:
    virtual ~PanelHost() = default;

    // Creates the panel and starts its off-screen warm-up on a later turn of
    // the event loop.
    virtual void setUpPanel() = 0;
    // Shows the panel when it is hidden or warming up, hides it otherwise.
    virtual void togglePanel() = 0;
    virtual bool isPanelVisible() const = 0;
    virtual bool isWarmingUpPanel() const = 0;
    // Restyles the panel after the glass setting changed.
    virtual void rebuildBackground() = 0;
    // After an item drag: finishes hiding a faded panel, or gives the shown
    // panel its watchers back.
    virtual void restoreAfterItemDrag() = 0;
};
