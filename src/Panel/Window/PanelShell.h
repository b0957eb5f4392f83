#pragma once

#include "Panel/State/PanelHost.h"
#include "Panel/State/PanelServices.h"
#include "Panel/Window/PanelLinks.h"
#include "Platform/Core/Clock.h"
#include "Platform/Desktop/ActiveWindow.h"
#include "Platform/Desktop/Workspace.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ClipboardPanel;
class PreviewPresenter;
class QKeyEvent;
class QWidget;
class UserDefaults;
class WindowFade;

// The shell's half of the panel: creates the panel and warms it up unseen,
// shows it on the screen under the pointer at its remembered size and
// corner, gives it the keyboard, watches keys, clicks elsewhere and the
// switch to another program while it is shown, hides it and gives the
// keyboard back to the window that was active before. Main thread only.
class PanelShell final : public QObject, public PanelHost {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds warmUpTimeLimit{5000};
    static constexpr std::chrono::milliseconds dragFadeDuration{150};
    static constexpr double dragFadeMargin = 8;

    struct Services {
        PanelServices panel;
        PanelLinks* links = nullptr;
        UserDefaults* defaults = nullptr;
        // The rows' hover-preview window, hidden with the panel.
        PreviewPresenter* previews = nullptr;
        // The application remembered by the toggle (the delegate's previousApp).
        std::function<std::optional<RunningApplication>()> previousApp;
        // Installs a downloaded update now (the delegate's); false when none waits.
        std::function<bool()> installUpdateNow;
        // The panel's content (its root view) for the new panel; none shows an empty panel.
        std::function<QWidget*(ClipboardPanel&)> makeContent;
    };

    explicit PanelShell(Services services, QObject* parent = nullptr);
    ~PanelShell() override;

    // PanelHost
    void setUpPanel() override;
    void togglePanel() override;
    void hidePanel(bool restoreFocus) override;
    bool isPanelVisible() const override;
    bool isWarmingUpPanel() const override { return warmingUp_; }
    Qt::KeyboardModifiers residualHotkeyModifiers() const override { return residual_; }
    void updateNumberShortcutBadges(std::optional<Qt::KeyboardModifiers> modifiers = std::nullopt) override;
    void rebuildBackground() override;
    void prepareForItemDrag() override;
    void itemDragMoved(QPointF screenPoint) override;
    void restoreAfterItemDrag() override;
    void itemDragEnded() override;
    std::optional<RunningApplication> previousApp() const override;
    bool installUpdateNow() override;

    ClipboardPanel* panel() const { return panel_.get(); }
    bool didShowPanel() const { return didShowPanel_; }
    // The time of the last finished hide, for the panel view's resets.
    static std::optional<QDateTime> panelLastHiddenAt();

    // The key watcher's decision for one event; true consumes it.
    bool handlePanelKeyDown(QKeyEvent* event);
    // Ends a running warm-up (the deadline, a show).
    void finishPanelWarmUp();

private:
    void makePanel();
    void warmUpPanel();
    void startColumnPrebuildForWarmUp();
    void showPanel();
    void finishHidingPanel(bool restoreFocus);
    void installWatchers();
    void removeWatchers();
    void handleDeactivation();
    // Hides the panel when another program's window has the keyboard.
    void checkKeyboardOwner();
    void returnFocus();
    void typeIntoSearch(const QString& text);
    void focusSearchAtEnd();

    Services services_;
    std::unique_ptr<ClipboardPanel> panel_;
    std::unique_ptr<WindowFade> fade_;
    bool warmingUp_ = false;
    bool didShowPanel_ = false;
    bool watching_ = false;
    // Looks again for the keyboard while one of our own windows has it.
    QTimer ownWindowWatch_;
    bool fadedForDrag_ = false;
    Qt::KeyboardModifiers residual_;
    Clock::TimerId warmUpDeadline_ = 0;
    // The window to give the keyboard back to, and its desktop at show time.
    std::optional<ActiveWindow::WindowId> previousWindow_;
    std::optional<std::uint32_t> previousDesktop_;
};
