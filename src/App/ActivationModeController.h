#pragma once

#include "Model/AppSettings.h"
#include "Platform/Core/Clock.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class DoubleTapService;
class GlobalShortcut;

// Keeps the panel's trigger in line with the activation mode: the global
// shortcut "togglePanel", or a double tap of the chosen modifier. While the
// double tap cannot start (the session's keys cannot be watched yet) the
// shortcut stays on as a fallback and the double tap is tried again every
// second. Main thread only.
//
// States after an apply:
//   shortcut mode       no service                  shortcut enabled   no retry
//   double tap running  service, running           shortcut disabled  no retry
//   double tap waiting  service, not running       shortcut enabled   retry armed
class ActivationModeController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds retryInterval{1000};

    struct Dependencies {
        AppSettings* settings = nullptr;
        GlobalShortcut* shortcuts = nullptr;
        Clock* clock = nullptr;
        // Makes a double-tap service that calls onDoubleTap.
        std::function<std::unique_ptr<DoubleTapService>(std::function<void()> onDoubleTap)> makeDoubleTapService;
        // Whether the process may watch the session's keys (the retry tries
        // only then).
        std::function<bool()> isTrusted;
        // What both triggers do.
        std::function<void()> togglePanel;
    };

    explicit ActivationModeController(Dependencies dependencies, QObject* parent = nullptr);
    ~ActivationModeController() override;

    void applyActivationMode();
    void startDoubleTap();
    // Re-applies on every "activationModeChanged", on a later turn of the event loop.
    void observeActivationMode();

    std::optional<AppSettings::ActivationMode> currentActivationMode() const { return currentActivationMode_; }
    DoubleTapService* doubleTapService() const { return doubleTapService_.get(); }
    bool isRetrying() const { return doubleTapRetryTask_.has_value(); }

private:
    void retarget();
    void cancelRetry();
    void scheduleRetry();
    void retry();
    void enableShortcut(bool enabled);

    Dependencies deps_;
    std::optional<AppSettings::ActivationMode> currentActivationMode_;
    std::unique_ptr<DoubleTapService> doubleTapService_;
    std::optional<Clock::TimerId> doubleTapRetryTask_;
    std::optional<quint64> activationModeObserver_;
};
