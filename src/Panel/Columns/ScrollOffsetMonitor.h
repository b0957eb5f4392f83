#pragma once

#include "Platform/Core/Clock.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

// Receives the vertical offset of a column's content (0 at rest at the top,
// negative scrolled down, positive pulled past the top), at most one per
// frame. It tells whether the column shows its top, reports changes of the
// offset, and raises shouldExpandPinned on an overscroll of more than 30
// points. An offset that arrives inside the throttle interval is delivered
// when the interval ends, so the last one (a return to the top) is never lost.
class ScrollOffsetMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAtTop READ isAtTop NOTIFY isAtTopChanged)
    Q_PROPERTY(bool shouldExpandPinned READ shouldExpandPinned NOTIFY shouldExpandPinnedChanged)

public:
    static constexpr std::chrono::milliseconds throttleInterval{16};
    static constexpr std::chrono::milliseconds expansionGuard{500};
    static constexpr qreal expandThreshold = 30;
    static constexpr qreal atTopTolerance = -1;

    explicit ScrollOffsetMonitor(Clock& clock, QObject* parent = nullptr);
    ~ScrollOffsetMonitor() override;

    void update(qreal offset);

    bool isAtTop() const { return isAtTop_; }
    bool shouldExpandPinned() const { return shouldExpandPinned_; }
    void setShouldExpandPinned(bool value);
    bool isAnimatingExpansion() const { return isAnimatingExpansion_; }
    bool isMenuTracking() const { return isMenuTracking_; }
    void setIsMenuTracking(bool value) { isMenuTracking_ = value; }
    std::optional<qreal> lastOffset() const { return lastOffset_; }
    void setOnScrollOffsetUpdate(std::function<void()> action) { onScrollOffsetUpdate_ = std::move(action); }

signals:
    void isAtTopChanged(bool atTop);
    void shouldExpandPinnedChanged(bool expand);

private:
    Clock& clock_;
    void accept(qreal offset);
    void setIsAtTop(bool value);

    bool isAtTop_ = true;
    bool shouldExpandPinned_ = false;
    bool isMenuTracking_ = false;
    bool isAnimatingExpansion_ = false;
    std::optional<std::chrono::milliseconds> lastUpdate_;
    std::optional<qreal> lastOffset_;
    std::optional<qreal> pendingOffset_;
    Clock::TimerId trailingTimer_ = 0;
    Clock::TimerId guardTimer_ = 0;
    std::function<void()> onScrollOffsetUpdate_;
};
