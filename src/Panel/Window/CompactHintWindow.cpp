/*
 * Runs the hint through two timed stages: a one-shot timer holds it at full opacity, then the
 * timer's callback starts a fade whose end hides the window. Showing it again stops the fade and
 * replaces the timer, so both stages begin anew, while dismissing cuts either stage short.
 * fadeTimer_ is nonzero while the first stage is pending. Each path that hides the window also
 * puts its opacity back to 1.
 */
#include "Panel/Window/CompactHintWindow.h"

#include "Panel/Window/WindowFade.h"
#include "Panel/Views/CompactHintBadge.h"
#include "Platform/Core/FrameClock.h"
#include "Platform/Desktop/WindowHints.h"

#include <QBitmap>
#include <QPixmap>

#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

CompactHintWindow::CompactHintWindow(const PanelServices& services)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
    , services_(services)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CompactHintBadge(this));
    resize(sizeHint());
    fade_ = std::make_unique<WindowFade>(*this, *services.frames);
}

CompactHintWindow::~CompactHintWindow()
{
    // The pending callback captures this, so it must not fire after the window is gone.
    if (fadeTimer_)
        services_.clock->cancel(fadeTimer_);
}

QPointF CompactHintWindow::origin(QSizeF hint, const QRectF& panel, const std::optional<QRectF>& visible)
{
    double x = panel.center().x() - hint.width() / 2;
    // With the panel's bottom at 800 and a hint 30 high, y is 800 - 2 - 15 = 783, so the hint
    // spans 783 to 813.
    double y = panel.bottom() - aboveBottomEdge - hint.height() / 2;
    if (visible) {
        // The outer max makes the left and top edges win when the hint is larger than the visible
        // area.
        x = std::max(visible->left(), std::min(visible->right() - hint.width(), x));
        y = std::max(visible->top(), std::min(visible->bottom() - hint.height(), y));
    }
    return {x, y};
}

void CompactHintWindow::showUnder(const QRectF& panel, const std::optional<QRectF>& visible)
{
    // A fade still running would go on to hide the window that is about to be shown.
    fade_->stop();
    // Without a compositor the transparent margin would show black: keep
    // only what the badge paints.
    if (!services_.windowHints->isCompositing() && mask().isEmpty())
        setMask(grab().mask());
    move(origin(QSizeF(size()), panel, visible).toPoint());
    setWindowOpacity(1);
    show();
    if (fadeTimer_)
        services_.clock->cancel(fadeTimer_);
    fadeTimer_ = services_.clock->scheduleOnce(shownDuration, [this] {
        // The timer has fired, so its id is cleared before anything could try to cancel it.
        fadeTimer_ = 0;
        fadeOut();
    });
}

void CompactHintWindow::follow(const QRectF& panel, const std::optional<QRectF>& visible)
{
    if (isVisible())
        move(origin(QSizeF(size()), panel, visible).toPoint());
}

void CompactHintWindow::fadeOut()
{
    if (!isVisible())
        return;
    fade_->run(0, fadeDuration, [this] {
        hide();
        // Restored after hiding, so the hint does not flash back to full opacity at the end of its
        // fade.
        setWindowOpacity(1);
    });
}

void CompactHintWindow::dismiss()
{
    if (fadeTimer_)
        services_.clock->cancel(fadeTimer_);
    fadeTimer_ = 0;
    fade_->stop();
    hide();
    setWindowOpacity(1);
}
