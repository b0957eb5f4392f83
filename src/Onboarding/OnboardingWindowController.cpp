/*
 * Creates the first-run window when it is first shown, connects its events to the model and the
 * view, and takes it down after it closes. While the window exists, another show() only brings it
 * forward. Closing goes through windowClosing(), which leaves the work to finishClose() on a later
 * turn. That step cuts the callbacks, gives the window up for deletion, activates the application
 * that was in front before and then tells the owner.
 */
#include "Onboarding/OnboardingWindowController.h"

#include "Platform/Core/MemoryPressure.h"

#include "Panel/State/PanelHost.h"
#include "Model/AppSettings.h"
#include "Onboarding/LoopingVideo.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingView.h"
#include "Onboarding/OnboardingWindowWidget.h"
#include "Onboarding/ShortcutSentence.h"
#include "Onboarding/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// No application compares as an empty identifier. In that case show() leaves returnApp_ without a
// value, and closing activates nothing.
bool sameBundle(const std::optional<RunningApplication>& app, const QString& bundleIdentifier)
{
    return (app ? app->bundleIdentifier : QString()) == bundleIdentifier;
}

} // namespace

OnboardingWindowController::OnboardingWindowController(
    Dependencies dependencies, std::function<void()> onClose, QObject* parent)
    : QObject(parent)
    , deps_(std::move(dependencies))
    , onClose_(std::move(onClose))
    , model_(std::make_unique<OnboardingModel>())
{
}

OnboardingWindowController::~OnboardingWindowController() = default;

QWidget* OnboardingWindowController::window() const
{
    return window_.get();
}

bool OnboardingWindowController::isActive() const
{
    return window_ && window_->isActiveWindow();
}

void OnboardingWindowController::bringToFront()
{
    if (!window_)
        return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void OnboardingWindowController::show()
{
    if (window_) {
        bringToFront();
        return;
    }
    // Asked before the window comes up, as this program may be in front afterwards. Its own
    // identifier is not kept, since there would be nothing to return to.
    const auto frontmost = deps_.workspace ? deps_.workspace->frontmostApplication() : std::nullopt;
    if (!sameBundle(frontmost, deps_.bundleIdentifier))
        returnApp_ = frontmost;

    window_ = std::make_unique<OnboardingWindowWidget>(*deps_.windowHints);
    // Without this check function no watch is made, and the view then leaves out the paste row.
    if (deps_.pasteAccess.isTrusted)
        pasteWatch_ = std::make_unique<PasteAccessWatch>(deps_.pasteAccess);
    // The callbacks hold a guarded pointer, so one that is called after the controller is gone
    // does nothing.
    QPointer<OnboardingWindowController> self(this);
    // The dependencies are given by position and must keep the order of the struct's members.
    view_ = new OnboardingView(*model_,
        {deps_.settings, deps_.shortcuts, deps_.frames, pasteWatch_.get(),
            [self] {
                if (self && self->window_)
                    self->window_->close();
            },
            deps_.reduceMotion},
        window_.get());
    if (pasteWatch_)
        connect(pasteWatch_.get(), &PasteAccessWatch::granted, this, &OnboardingWindowController::bringToFront);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    window_->setFixedSize(view_->size());
    window_->onMouseDown = [self] {
        if (self)
            self->windowPressed();
    };
    window_->onPage = [self](int delta) {
        if (self)
            self->model_->stepBy(delta);
    };
    window_->onReturn = [self] {
        if (self && self->view_)
            self->view_->forward();
    };
    window_->onClose = [self] {
        if (self)
            self->windowClosing();
    };
    // The login item or the shortcut may have changed while another window was active, so both are
    // read again.
    window_->onActivate = [self] {
        if (!self || !self->view_)
            return;
        if (self->deps_.settings)
            self->deps_.settings->refreshLaunchAtLoginStatus();
        if (auto* sentence = self->view_->shortcutSentence())
            sentence->refreshShortcut();
    };
    // Placing needs the window's final size and comes before showing, so the window doesn't appear
    // in one place and jump to another.
    placeUnderPointer();
    bringToFront();
}

void OnboardingWindowController::placeUnderPointer()
{
    QList<ScreenArea> screens;
    // Stays -1 if no screen in the list is the primary one.
    int primary = -1;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (int i = 0; i < all.size(); ++i) {
        screens.append({all[i]->geometry(), all[i]->availableGeometry()});
        if (all[i] == QGuiApplication::primaryScreen())
            primary = i;
    }
    // Without a result the window is not moved, and its position is left to the platform.
    if (const auto origin = centredOriginUnderPointer(QCursor::pos(), screens, primary, window_->size()))
        window_->move(*origin);
}

// A press on this window hides the panel unless it is warming up or pinned; with no isPanelPinned
// function it counts as not pinned.
void OnboardingWindowController::windowPressed()
{
    PanelHost* panel = deps_.panel;
    if (!panel || !panel->isPanelVisible() || panel->isWarmingUpPanel())
        return;
    if (deps_.isPanelPinned && deps_.isPanelPinned())
        return;
    panel->hidePanel(false);
}

void OnboardingWindowController::windowClosing()
{
    if (isClosing_)
        return;
    isClosing_ = true;
    // This runs inside the window's onClose, which finishClose() clears, so that has to wait until
    // the call has returned. isClosing_ keeps further close events from queuing it twice, and the
    // timer drops the call if the controller is destroyed first.
    QTimer::singleShot(0, this, &OnboardingWindowController::finishClose);
}

void OnboardingWindowController::finishClose()
{
    if (pasteWatch_)
        pasteWatch_->cancel();
    if (window_) {
        // The window goes on a later turn; it must not call back into us.
        window_->onMouseDown = {};
        window_->onPage = {};
        window_->onReturn = {};
        window_->onClose = {};
        window_->onActivate = {};
        // Hidden while pasteWatch_ still exists, because the paste row's hide event calls cancel()
        // on it.
        window_->hide();
        // Its players and their frames go with it: what they held on the
        // heap goes back to the system, not only to the allocator, once their
        // streaming threads have let go of their buffers too.
        QObject* window = window_.release();
        // The lambdas capture nothing, as the window's deletion and the two seconds after it may
        // outlast this controller.
        connect(window, &QObject::destroyed, [] {
            QTimer::singleShot(std::chrono::seconds(2), [] {
                MemoryPressure::returnFreeHeap();
                LoopingVideo::releaseBackendPages();
            });
        });
        // The unique_ptr has released the window, so this call is what frees it, together with the
        // view, its child.
        window->deleteLater();
        view_ = nullptr;
    }
    if (returnApp_ && deps_.activate)
        deps_.activate(*returnApp_);
    returnApp_.reset();
    // Called last, when this object's own work is done.
    if (onClose_)
        onClose_();
}
