/*
 * Turns frame-clock ticks into an opacity. start notes the time and registers a listener, step
 * maps the elapsed share of the duration through the curve, and stop unregisters. As start stops
 * first, an object has at most one listener.
 */
#include "Panel/Rows/PreviewFadeIn.h"

#include <QPointF>

#include <algorithm>

PreviewFadeIn::PreviewFadeIn(FrameClock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
{
    // The standard ease-in timing curve.
    easing_ = QEasingCurve(QEasingCurve::BezierSpline);
    easing_.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
}

PreviewFadeIn::~PreviewFadeIn()
{
    stop();
}

void PreviewFadeIn::start()
{
    stop();
    started_ = clock_.now();
    opacity_ = 0;
    token_ = clock_.addListener([this](const FrameClock::Frame& frame) { step(frame); });
    emit opacityChanged();
}

void PreviewFadeIn::reset()
{
    // Unlike start and step, this emits no signal.
    stop();
    opacity_ = 1;
}

void PreviewFadeIn::step(const FrameClock::Frame& frame)
{
    const double progress = std::clamp((frame.targetTimestamp - started_) / duration, 0.0, 1.0);
    opacity_ = easing_.valueForProgress(progress);
    // The listener goes before the last signal, so a slot already sees isRunning() as false.
    if (progress >= 1) {
        opacity_ = 1;
        stop();
    }
    emit opacityChanged();
}

void PreviewFadeIn::stop()
{
    if (token_)
        clock_.removeListener(token_);
    token_ = 0;
}
