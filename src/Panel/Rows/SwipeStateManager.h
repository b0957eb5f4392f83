#pragma once

#include "Panel/Rows/SwipeAnimation.h"
#include "Panel/Rows/SwipeScrollEvent.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class PowerSourceMonitor;
class SwipeActiveFlag;
class WheelPhaseAdapter;

// The panel's tracker behind sideways swipes of list rows. It reads every scroll
// step of the application (touchpad steps with their phases), decides per
// gesture whether it moves the row under the pointer or scrolls the list,
// swallows the steps it uses, and publishes which row is open, which one is
// closing, how far the dragged row has moved and whether a swipe runs. At
// most one row is open. Rows are known by an identifier text; they register
// themselves and read the fields. A left press anywhere closes the open row.
// Main thread only.
class SwipeStateManager : public QObject {
    Q_OBJECT
public:
    static constexpr qreal defaultMaxOffset = 120;
    static constexpr std::chrono::milliseconds closingDuration{200};
    static constexpr FrameClock::Seconds overdragReturnResponse{0.5};
    static constexpr double overdragReturnDamping = 0.65;

    // Its timers run on clock; on battery power (power) its changes apply at once.
    SwipeStateManager(Clock& clock, PowerSourceMonitor& power);
    ~SwipeStateManager() override;

    // Installs the application-wide scroll and press watch once; later calls
    // do nothing.
    void startMonitoring();
    bool isMonitoring() const { return monitoring_; }

    // True to let the step through, false to swallow it.
    bool handleScrollEvent(const SwipeScrollEvent& event);
    // A left press anywhere: closes the open row; the press always goes on.
    void handleMouseDown();
    void closeOpenRow();

    const std::optional<QString>& activeItemId() const { return activeItemId_; }
    void setActiveItemId(const std::optional<QString>& id);
    // The flag of one row, made on first need and kept.
    SwipeActiveFlag* activeFlag(const QString& id);

    qreal swipeOffset() const { return swipeOffset_; }
    void setSwipeOffset(qreal offset);
    qreal overdragOffset() const { return overdragOffset_; }
    void setOverdragOffset(qreal offset);
    const std::optional<QString>& openItemId() const { return openItemId_; }
    void setOpenItemId(const std::optional<QString>& id);
    const std::optional<QString>& closingItemId() const { return closingItemId_; }
    void setClosingItemId(const std::optional<QString>& id);
    qreal maxOffset() const { return maxOffset_; }
    void setMaxOffset(qreal offset) { maxOffset_ = offset; }
    void setOnGestureEnded(std::function<void()> callback) { onGestureEnded_ = std::move(callback); }
    bool hasGestureEndedCallback() const { return bool(onGestureEnded_); }

    bool isGestureActive() const { return isGestureActive_; }
    bool consumesMomentum() const { return consumeMomentum_; }
    qreal accumulatedX() const { return accumulatedX_; }
    // On the continuous clock; absent before the first vertical scroll.
    std::optional<std::chrono::milliseconds> lastVerticalScrollTime() const { return lastVerticalScrollTime_; }
    // A row is open, closing, or being swiped.
    bool isSwipeActive() const { return openItemId_ || closingItemId_ || isGestureActive_; }

    // Applies changes so that the rows carry them out with the animation
    // (at once on battery power): rows read it while the changes notify.
    void animate(const SwipeAnimation& animation, const std::function<void()>& changes);
    const SwipeAnimation& animation() const { return animation_; }

    // The offset of the dragged row for an accumulated travel: one to one up
    // to the limit, 0.15 per point beyond it, never positive.
    static qreal rubberBandOffset(qreal accumulated, qreal maxOffset);

signals:
    // Any published field changed (offsets, open, closing, gesture).
    void stateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Direction { undecided, horizontal, vertical, closing, overdrag };

    bool handleChanged(const SwipeScrollEvent& event);
    bool continueGesture(const SwipeScrollEvent& event);
    bool endGesture();
    void noteVerticalScroll();
    void hidePreview();

    Clock& clock_;
    PowerSourceMonitor& power_;
    std::optional<QString> activeItemId_;
    QHash<QString, SwipeActiveFlag*> activeFlags_;
    QPointer<SwipeActiveFlag> currentActiveFlag_;
    qreal swipeOffset_ = 0;
    std::optional<QString> openItemId_;
    std::optional<QString> closingItemId_;
    std::function<void()> onGestureEnded_;
    bool monitoring_ = false;
    Direction direction_ = Direction::undecided;
    qreal accumulatedX_ = 0;
    qreal maxOffset_ = defaultMaxOffset;
    bool isGestureActive_ = false;
    bool consumeMomentum_ = false;
    qreal overdragOffset_ = 0;
    std::optional<std::chrono::milliseconds> lastVerticalScrollTime_;
    std::unique_ptr<WheelPhaseAdapter> adapter_;
    SwipeAnimation animation_;
};
