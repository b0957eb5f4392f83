/*
 * Hands out the installed WindowList, which its installer keeps owning, or a lazily made
 * X11WindowList.
 */
#include "Platform/Desktop/WindowList.h"

#include "Platform/Desktop/X11/X11WindowList.h"

namespace {
WindowList* installed = nullptr;
} // namespace

WindowList& WindowList::shared()
{
    if (installed)
        return *installed;
    static X11WindowList list;
    return list;
}

void WindowList::setShared(WindowList* list)
{
    installed = list;
}
