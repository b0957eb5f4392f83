#pragma once

#include "Platform/Desktop/Workspace.h"

// A workspace whose frontmost application the test sets; installs itself as
// Workspace::shared() for its lifetime.
class FakeWorkspace final : public Workspace {
public:
    FakeWorkspace();
    ~FakeWorkspace() override;

    std::optional<RunningApplication> frontmostApplication() const override { return frontmost; }
    void setFrontmost(const QString& bundleIdentifier, const QString& name = QStringLiteral("App"));

    std::optional<RunningApplication> frontmost;
};
