#pragma once

#include "Platform/Core/FrameClock.h"

#include <QEasingCurve>
#include <QObject>

// One number that moves to a new value over a set time along a timing
// curve, stepped by the shared frame clock; changed() fires on every step,
// so a view repaints only while something of it moves. A new target starts
// from where the value is at that moment. No time, or a desktop that asks
// for less motion, jumps straight to the target. Main thread only.
class Transition : public QObject {
    Q_OBJECT
public:
    // The standard timing curves.
    static QEasingCurve easeInOut();
    static QEasingCurve easeOut();
    static QEasingCurve easeIn();

    explicit Transition(qreal value = 0, QObject* parent = nullptr);
    ~Transition() override;

    // Moves to target over duration; a running move to the same target goes on.
    void animateTo(qreal target, FrameClock::Seconds duration, const QEasingCurve& curve = easeInOut());
    // Jumps to value and stops.
    void jumpTo(qreal value);

    qreal value() const { return value_; }
    qreal target() const { return target_; }
    bool isRunning() const { return token_ != 0; }

signals:
    void changed();
    // A running move has arrived at its target (after its last changed()).
    void finished();

private:
    void step(FrameClock::Seconds time);
    void stop();

    qreal from_ = 0;
    qreal value_ = 0;
    qreal target_ = 0;
    FrameClock::Seconds start_{};
    FrameClock::Seconds duration_{};
    QEasingCurve curve_;
    FrameClock* clock_ = nullptr;
    FrameClock::Token token_ = 0;
};
