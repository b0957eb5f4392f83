#pragma once

#include "Platform/Core/FrameClock.h"

#include <QEasingCurve>
#include <QObject>

// The opacity of a thumbnail that arrives after its row was first drawn: it
// fades in over 0.2 s with the standard ease-in curve, one step per frame of
// the frame clock given. Until started, and once done, the opacity is 1.
class PreviewFadeIn : public QObject {
    Q_OBJECT
public:
    static constexpr FrameClock::Seconds duration{0.2};

    explicit PreviewFadeIn(FrameClock& clock, QObject* parent = nullptr);
    ~PreviewFadeIn() override;

    // Starts again from 0.
    void start();
    // Stops where it is and shows fully, as before a start.
    void reset();
    qreal opacity() const { return opacity_; }
    bool isRunning() const { return token_ != 0; }

signals:
    void opacityChanged();

private:
    void step(const FrameClock::Frame& frame);
    void stop();

    QEasingCurve easing_;
    qreal opacity_ = 1;
    FrameClock::Seconds started_{};
    FrameClock& clock_;
    FrameClock::Token token_ = 0;
};
