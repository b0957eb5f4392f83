#pragma once

#include "Panel/Rows/AnimatedValue.h"
#include "Panel/Rows/RowServices.h"
#include "Platform/Core/FrameClock.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class SwipeActionButtons;
class SwipeActiveFlag;
class SwipeStateManager;

// Makes a list row swipeable: holds the row's content, shifts it sideways by
// the offset the swipe tracker keeps for this row and keeps the Pin/Unpin
// and Delete buttons behind its trailing edge. It is the row's side of the
// tracker: it becomes the active row when the pointer comes over it, tells
// the tracker how far it may be pulled, snaps open or back when a swipe
// ends, closes itself and runs a button's action once it has closed. It
// tells the content whether it is open and whether it is being swiped, so
// the content does not choose its item on a click meanwhile.
class SwipeableRow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Unique among the rows shown at once (column title, "-", item id).
        QString itemId;
        bool isPinned = false;
        bool showPinAction = true;
        bool compact = false;
        // Whether the pointer is over the row when it is made.
        bool isHovered = false;
        std::function<void()> onPin;
        std::function<void()> onDelete;
    };

    static constexpr qreal unmeasuredMaxOffset = 120;
    static constexpr std::chrono::milliseconds hoverAfterScroll{150};
    static constexpr qreal openThreshold = 0.25;
    static const SwipeAnimation openSpring;
    static const SwipeAnimation resetSpring;

    // Takes content as its child; follows the panel's swipe tracker in services.
    SwipeableRow(const RowServices& services, Options options, QWidget* content, QWidget* parent = nullptr);
    ~SwipeableRow() override;

    // The pointer is over the row as its owner tracks it. Only a change
    // counts: a row made while hovered waits for the next one.
    void setIsHovered(bool hovered);
    void setIsPinned(bool pinned);
    // Stands for another item (its content was rebound): follows that
    // item's place in the tracker, at rest, as a row made for it would.
    void rebind(Options options);

    QWidget* content() const { return content_; }
    SwipeActionButtons* actionButtons() const;
    const QString& itemId() const { return options_.itemId; }
    qreal actionsWidth() const { return actionsWidth_; }

    // The state as the tracker gives it, without animation.
    bool isOpen() const;
    bool isActive() const;
    bool isEngaged() const;
    bool isSwiping() const;
    qreal rowOffset() const;
    qreal revealProgress() const;
    // What is on screen now, animation included.
    qreal displayedOffset() const;
    qreal displayedProgress() const;

    // Top and bottom padding around the content.
    static qreal verticalPadding(bool compact) { return compact ? 2.5 : 3; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

signals:
    void swipeFlagsChanged(bool isSwipedOpen, bool isSwiping);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followItem();
    void refresh();
    void syncStrip();
    void placeChildren();
    void step();
    void stopFrames();
    void handleHoverChange(bool hovered);
    void handleWidthChange(qreal width);
    void handleActiveChange(bool active);
    void registerGestureEnd();
    void finishSwipe();
    void openRow();
    void closeRow();
    void resetSwipe();
    void performAction(const std::function<void()>& action);
    int paddingTop() const;
    int paddingTotal() const;

    const RowServices services_;
    Options options_;
    SwipeStateManager& manager_;
    QPointer<SwipeActiveFlag> flag_;
    QMetaObject::Connection activeChanges_;
    QWidget* content_;
    QPointer<SwipeActionButtons> strip_;
    qreal actionsWidth_ = 0;
    bool isHovered_ = false;
    bool flagOpen_ = false;
    bool flagSwiping_ = false;
    AnimatedValue offset_;
    AnimatedValue progress_;
    FrameClock::Token frameToken_ = 0;
};
