/*
 * Returns the installed layer, which is never deleted here, or else an X11 layer built on first
 * need.
 */
#include "Platform/Desktop/ActiveWindow.h"

#include "Platform/Desktop/X11/X11ActiveWindow.h"

namespace {
ActiveWindow* installedLayer = nullptr;
}

ActiveWindow& ActiveWindow::shared()
{
    if (installedLayer)
        return *installedLayer;
    static X11ActiveWindow layer;
    return layer;
}

void ActiveWindow::setShared(ActiveWindow* layer)
{
    installedLayer = layer;
}
