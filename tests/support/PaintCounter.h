#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

// Counts the events of one type sent to the objects it is installed on as an
// event filter.
template <QEvent::Type Type> class EventCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == Type;
        return false;
    }
};

using PaintCounter = EventCounter<QEvent::Paint>;

// Gathers the regions of the paint events of the widgets it is installed on.
class RepaintedRegion : public QObject {
public:
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};
