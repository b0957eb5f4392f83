#pragma once

#include "Platform/Core/FrameClock.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <functional>

class Transition;

// The motion of a column's history when another item comes first: items
// that stay glide from their old place to their new one; new items grow
// from 0.95 of their size, anchored at their top edge, while fading in; items
// that go shrink the same way and fade out where they stood. Tiles of the
// grid only fade. All over 0.28 s with ease-in-out. The motion is also the
// layer over the body's viewport that draws the pictures of coming and going
// items while it runs; it takes no input. Places are in the body's content
// coordinates; scroll gives the content's offset in the viewport.
class HistoryMotion final : public QWidget {
    Q_OBJECT
public:
    static constexpr FrameClock::Seconds duration{0.28};
    static constexpr qreal enteringScale = 0.95;

    struct Start {
        QHash<QUuid, QRectF> before; // where the shown items stood
        QHash<QUuid, QPixmap> leaving; // pictures of those that went
        bool scaled = true; // rows scale; tiles only fade
    };

    HistoryMotion(QWidget& viewport, std::function<qreal()> scroll, std::function<void()> onFrame);
    ~HistoryMotion() override;

    // Starts anew (a running motion ends first); nothing moves when the
    // desktop asks for less motion.
    void start(Start start);
    // Ends at once: every item at its place, every view shown.
    void finish();
    bool isRunning() const;

    // Where the view of an item whose place is now `place` stands at this
    // moment; an item new to the history is hidden and drawn by the motion.
    QRectF placeNow(const QUuid& id, QWidget& view, const QRectF& place);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Entering {
        QPointer<QWidget> view;
        QPixmap picture;
        QRectF place;
    };

    qreal progress() const;
    void drawPicture(QPainter& painter, const QPixmap& picture, const QRectF& place, qreal shown) const;

    std::function<qreal()> scroll_;
    std::function<void()> onFrame_;
    Transition* progress_;
    Start start_;
    QHash<QUuid, Entering> entering_;
};
