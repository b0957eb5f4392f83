/*
 * Installs the fake as the shared workspace and clears the slot on destruction, so lifetimes must
 * not overlap.
 */
#include "support/FakeWorkspace.h"

FakeWorkspace::FakeWorkspace()
{
    Workspace::setShared(this);
}

FakeWorkspace::~FakeWorkspace()
{
    Workspace::setShared(nullptr);
}

void FakeWorkspace::setFrontmost(const QString& bundleIdentifier, const QString& name)
{
    frontmost = RunningApplication{bundleIdentifier, name};
}
