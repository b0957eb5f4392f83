#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>

class ApplicationMenuTracker;
class QWheelEvent;

// Turns a classic mouse wheel, turned towards the top over a hovered column
// that already shows its top, into a request to open the column's pinned
// section: upward steps add up, and at 20 points the request is made.
// Touchpad scrolling is left alone: events with a scroll phase, and the
// phase-less steps of other than whole notches (or with pixel deltas) that
// X11 delivers for a touchpad.
class MouseWheelExpandMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isMenuOpen READ isMenuOpen NOTIFY isMenuOpenChanged)

public:
    static constexpr qreal mouseTicksThreshold = 20;
    // Points of one wheel notch (120 eighths of a degree).
    static constexpr qreal pointsPerNotch = 4;

    // menus: the panel's tracker; an open menu holds the expansion back.
    explicit MouseWheelExpandMonitor(ApplicationMenuTracker& menus, QObject* parent = nullptr);
    ~MouseWheelExpandMonitor() override;

    void start();
    void stop();
    bool isStarted() const { return started_; }

    // One wheel event: what the application-wide filter hands over.
    void handleScrollWheel(const QWheelEvent& event);
    // The same step as plain values, so tests need no event objects.
    void handleScrollStep(qreal deltaY, bool fromTouchpad);

    qreal accumulatedDelta() const { return accumulatedDelta_; }
    bool isMenuOpen() const { return isMenuOpen_; }
    void setIsAtTop(bool value) { isAtTop_ = value; }
    void setIsHovered(bool value);
    void setCanExpand(bool value) { canExpand_ = value; }
    void setOnExpand(std::function<void()> action) { onExpand_ = std::move(action); }

signals:
    void isMenuOpenChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMenuOpen(bool open);
    void followWheel();

    ApplicationMenuTracker& menus_;
    bool started_ = false;
    bool watchingWheel_ = false;
    QMetaObject::Connection menuBegan_;
    QMetaObject::Connection menuEnded_;
    qreal accumulatedDelta_ = 0;
    bool isMenuOpen_ = false;
    bool isAtTop_ = true;
    bool isHovered_ = false;
    bool canExpand_ = false;
    std::function<void()> onExpand_;
};
