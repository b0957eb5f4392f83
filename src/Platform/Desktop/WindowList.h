#pragma once

#include "Platform/Desktop/ActiveWindow.h"

#include <QPoint>

#include <optional>

// The desktop's top-level windows from front to back, to tell which
// application a drop landed on. Main thread only.
class WindowList {
public:
    virtual ~WindowList() = default;

    // The frontmost shown window of another program whose frame holds the
    // point (screen coordinates). Windows of this process, windows kept
    // above the others (floating panels, docks) and windows at an opacity
    // of 0.01 or less never count.
    virtual std::optional<ActiveWindow::Info> windowAt(const QPoint& screenPoint) const = 0;

    // The layer in use: the X11 one unless a test installed another.
    static WindowList& shared();
    static void setShared(WindowList* list);
};
