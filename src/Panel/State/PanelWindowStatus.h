#pragma once

// What the panel controller reads of its panel window. Implemented by the
// panel window, which must be a QObject: the controller holds it weakly
// through that QObject and stops asking once it is destroyed.
class PanelWindowStatus {
public:
    virtual bool isLockedInTabMode() const = 0;
    virtual bool isLockedInCompact() const = 0;
    // The window is shown on screen.
    virtual bool isPanelOnScreen() const = 0;

protected:
    ~PanelWindowStatus() = default;
};
