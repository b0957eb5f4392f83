/*
 * Keeps one process-wide Workspace choice: a borrowed override while set, otherwise an
 * X11Workspace that lives until exit.
 */
#include "Platform/Desktop/Workspace.h"

#include "Platform/Desktop/X11/X11Workspace.h"

namespace {
Workspace* installedWorkspace = nullptr;
}

Workspace& Workspace::shared()
{
    if (installedWorkspace)
        return *installedWorkspace;
    static X11Workspace workspace;
    return workspace;
}

void Workspace::setShared(Workspace* workspace)
{
    installedWorkspace = workspace;
}
