/*
 * Moves the panel's trigger between the global shortcut and a DoubleTapService as the settings
 * ask. applyActivationMode drops, creates or retargets the service, whether called directly or
 * through the notification observer. startDoubleTap and retry then turn the shortcut off once the
 * service runs. A failed start arms a one-shot timer, and retry arms it again until a start
 * succeeds or the mode changes.
 */
#include "App/ActivationModeController.h"

#include "App/DoubleTapService.h"
#include "Model/NotificationNames.h"
#include "Platform/Desktop/GlobalShortcut.h"
#include "Platform/Core/NotificationCenter.h"

#include <QPointer>
#include <QTimer>

namespace {
const QString panelShortcut = QString::fromLatin1(GlobalShortcut::togglePanel);
}

ActivationModeController::ActivationModeController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , deps_(std::move(dependencies))
{
}

ActivationModeController::~ActivationModeController()
{
    // The pending timer callback holds a bare this, so it has to be cancelled before the object
    // goes.
    cancelRetry();
    if (activationModeObserver_)
        NotificationCenter::defaultCenter().removeObserver(*activationModeObserver_);
}

void ActivationModeController::applyActivationMode()
{
    const auto mode = deps_.settings->activationMode();
    if (mode == AppSettings::ActivationMode::shortcut) {
        if (currentActivationMode_ == AppSettings::ActivationMode::shortcut)
            return;
        currentActivationMode_ = mode;
        cancelRetry();
        if (doubleTapService_) {
            doubleTapService_->stop();
            doubleTapService_.reset();
        }
        enableShortcut(true);
        return;
    }
    if (currentActivationMode_ == AppSettings::ActivationMode::doubleTap) {
        // A repeated apply, such as a change of the modifier.
        if (!doubleTapService_)
            return;
        // A running service is kept and just gets the new modifier; a waiting one is started now
        // rather than at the next retry.
        retarget();
        if (!doubleTapService_->isRunning())
            startDoubleTap();
        return;
    }
    currentActivationMode_ = mode;
    QPointer<ActivationModeController> self(this);
    doubleTapService_ = deps_.makeDoubleTapService([self] {
        // Never inside the service's own event delivery.
        QTimer::singleShot(0, self, [self] {
            if (self && self->deps_.togglePanel)
                self->deps_.togglePanel();
        });
    });
    // The target is set before the start, because start() refreshes it from the settings only on a
    // later turn of the event loop.
    retarget();
    startDoubleTap();
}

void ActivationModeController::startDoubleTap()
{
    if (!doubleTapService_)
        return;
    if (doubleTapService_->start()) {
        cancelRetry();
        enableShortcut(false);
        return;
    }
    enableShortcut(true);
    // An armed retry is kept: a second timer would overwrite the stored id, and cancelRetry could
    // no longer reach the first.
    if (!doubleTapRetryTask_)
        scheduleRetry();
}

void ActivationModeController::observeActivationMode()
{
    QPointer<ActivationModeController> self(this);
    activationModeObserver_ = NotificationCenter::defaultCenter().addObserver(
        NotificationName::activationModeChanged, this, [self](const QVariantMap&) {
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->applyActivationMode();
            });
        });
}

// Needs a service. Clearing the tap state keeps half a gesture from carrying over: one tap of the
// old modifier and one of the new do not add up to two.
void ActivationModeController::retarget()
{
    doubleTapService_->targetModifier = deps_.settings->doubleTapModifier();
    doubleTapService_->lastModifierDownTime = {};
    doubleTapService_->tapCount = 0;
    doubleTapService_->isModifierDown = false;
    doubleTapService_->isPressClean = false;
}

void ActivationModeController::cancelRetry()
{
    if (doubleTapRetryTask_)
        deps_.clock->cancel(*doubleTapRetryTask_);
    doubleTapRetryTask_.reset();
}

void ActivationModeController::scheduleRetry()
{
    doubleTapRetryTask_ = deps_.clock->scheduleOnce(retryInterval, [this] { retry(); });
}

void ActivationModeController::retry()
{
    doubleTapRetryTask_.reset();
    if (!doubleTapService_)
        return;
    // A missing isTrusted callback counts as trusted; while the answer is false, start() is not
    // attempted.
    const bool trusted = !deps_.isTrusted || deps_.isTrusted();
    if (trusted && doubleTapService_->start()) {
        enableShortcut(false);
        return;
    }
    scheduleRetry();
}

void ActivationModeController::enableShortcut(bool enabled)
{
    if (!deps_.shortcuts)
        return;
    if (enabled)
        deps_.shortcuts->enable({panelShortcut});
    else
        deps_.shortcuts->disable({panelShortcut});
}
