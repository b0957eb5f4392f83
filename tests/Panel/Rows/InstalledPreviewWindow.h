#pragma once

#include "Panel/Window/PreviewPanelManager.h"
#include "support/TestPanelServices.h"

// The preview window over the panel's services of the moment (make it after
// the fakes), installed as the rows' presenter for its lifetime, as the
// program installs its own at start.
struct InstalledPreviewWindow {
    InstalledPreviewWindow() { PreviewPresenter::install(&manager); }
    ~InstalledPreviewWindow() { PreviewPresenter::install(nullptr); }
    InstalledPreviewWindow(const InstalledPreviewWindow&) = delete;
    InstalledPreviewWindow& operator=(const InstalledPreviewWindow&) = delete;

    TestPanelServices panel;
    PreviewPanelManager manager{panel.services()};
};
