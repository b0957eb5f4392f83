/*
 * Turns a stream of scroll offsets into two states with change signals: whether the column is at
 * its top, and whether the pinned section should expand. update limits the rate by passing an
 * offset to accept at once or holding the newest one for a timer, and accept compares it with the
 * thresholds. Both timers capture this, so the destructor cancels them.
 */
#include "Panel/Columns/ScrollOffsetMonitor.h"

ScrollOffsetMonitor::ScrollOffsetMonitor(Clock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
{
}

ScrollOffsetMonitor::~ScrollOffsetMonitor()
{
    if (trailingTimer_)
        clock_.cancel(trailingTimer_);
    if (guardTimer_)
        clock_.cancel(guardTimer_);
}

void ScrollOffsetMonitor::update(qreal offset)
{
    const std::chrono::milliseconds now = clock_.uptime();
    if (lastUpdate_ && now - *lastUpdate_ < throttleInterval) {
        // Keep only the newest offset and deliver it once the interval ends.
        pendingOffset_ = offset;
        if (!trailingTimer_) {
            // Waits only for the rest of the running interval, and one timer serves all offsets
            // arriving in it.
            trailingTimer_ = clock_.scheduleOnce(*lastUpdate_ + throttleInterval - now, [this] {
                trailingTimer_ = 0;
                if (const std::optional<qreal> pending = std::exchange(pendingOffset_, std::nullopt))
                    update(*pending);
            });
        }
        return;
    }
    accept(offset);
}

void ScrollOffsetMonitor::accept(qreal offset)
{
    lastUpdate_ = clock_.uptime();
    pendingOffset_.reset();
    const bool changed = !lastOffset_ || *lastOffset_ != offset;
    lastOffset_ = offset;
    if (changed && onScrollOffsetUpdate_)
        onScrollOffsetUpdate_();
    // This runs before the return below, so the top state stays current even while expansion
    // changes are held back.
    setIsAtTop(offset >= atTopTolerance);
    if (isAnimatingExpansion_ || isMenuTracking_)
        return;
    if (offset > expandThreshold && !shouldExpandPinned_) {
        // Until the guard ends, the offsets that follow cannot withdraw the request; afterwards
        // the next accepted offset at or below the threshold does.
        isAnimatingExpansion_ = true;
        setShouldExpandPinned(true);
        guardTimer_ = clock_.scheduleOnce(expansionGuard, [this] {
            guardTimer_ = 0;
            isAnimatingExpansion_ = false;
        });
    } else if (offset <= expandThreshold && shouldExpandPinned_) {
        setShouldExpandPinned(false);
    }
}

void ScrollOffsetMonitor::setShouldExpandPinned(bool value)
{
    if (shouldExpandPinned_ == value)
        return;
    shouldExpandPinned_ = value;
    emit shouldExpandPinnedChanged(value);
}

void ScrollOffsetMonitor::setIsAtTop(bool value)
{
    if (isAtTop_ == value)
        return;
    isAtTop_ = value;
    emit isAtTopChanged(value);
}
