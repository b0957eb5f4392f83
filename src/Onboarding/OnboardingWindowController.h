#pragma once

#include "Onboarding/OnboardingWindow.h"
#include "Onboarding/PasteAccessWatch.h"
#include "Platform/Desktop/Workspace.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class FrameClock;
class GlobalShortcut;
class OnboardingModel;
class OnboardingView;
class OnboardingWindowWidget;
class PanelHost;
class WindowHints;

// Builds the first-run window once, centres it on the screen under the
// pointer, hides an unpinned panel when the window is clicked, and on close
// gives the keyboard back to the program that had it and tells its owner.
// Main thread only.
class OnboardingWindowController : public QObject, public OnboardingWindow {
    Q_OBJECT
public:
    struct Dependencies {
        AppSettings* settings = nullptr;
        GlobalShortcut* shortcuts = nullptr;
        FrameClock* frames = nullptr;
        WindowHints* windowHints = nullptr;
        PanelHost* panel = nullptr;
        // Whether the panel is pinned open (clicks here then leave it alone).
        std::function<bool()> isPanelPinned;
        Workspace* workspace = nullptr;
        // Activates the window of another program.
        std::function<void(const RunningApplication&)> activate;
        QString bundleIdentifier;
        PasteAccessWatch::Dependencies pasteAccess;
        // Whether the desktop asks for less motion (read at every page change).
        std::function<bool()> reduceMotion;
    };

    OnboardingWindowController(Dependencies dependencies, std::function<void()> onClose, QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    void show() override;
    bool hasWindow() const override { return window_ != nullptr; }
    bool isActive() const override;
    void bringToFront() override;

    QWidget* window() const;
    OnboardingView* view() const { return view_; }
    OnboardingModel& model() { return *model_; }
    const std::optional<RunningApplication>& returnApp() const { return returnApp_; }

    // A left press anywhere in the window.
    void windowPressed();

private:
    void windowClosing();
    void finishClose();
    void placeUnderPointer();

    Dependencies deps_;
    std::function<void()> onClose_;
    std::unique_ptr<OnboardingModel> model_;
    std::unique_ptr<PasteAccessWatch> pasteWatch_;
    std::unique_ptr<OnboardingWindowWidget> window_;
    OnboardingView* view_ = nullptr;
    std::optional<RunningApplication> returnApp_;
    bool isClosing_ = false;
};
