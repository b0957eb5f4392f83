/*
 * Chooses the WindowHints in use: the installed one, never deleted here, else an X11WindowHints
 * built on first need.
 */
#include "Platform/Desktop/WindowHints.h"

#include "Platform/Desktop/X11/X11WindowHints.h"

namespace {
WindowHints* installedHints = nullptr;
}

WindowHints& WindowHints::shared()
{
    if (installedHints)
        return *installedHints;
    static X11WindowHints hints;
    return hints;
}

void WindowHints::setShared(WindowHints* hints)
{
    installedHints = hints;
}
