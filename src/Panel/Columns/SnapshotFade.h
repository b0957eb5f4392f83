#pragma once

#include "Platform/Core/FrameClock.h"

#include <QPixmap>
#include <QWidget>

class Transition;

// A picture of how a view looked, laid over it and faded out, so the view's
// new form shows through as the old one goes: a cross-fade for changes the
// view makes in one step (a column switching between list and grid). Takes
// no input and deletes itself once faded.
class SnapshotFade final : public QWidget {
    Q_OBJECT
public:
    // Lays picture over view (the widget it was taken of) and fades it out
    // with ease-in-out over duration; nothing happens without time.
    static void start(QWidget& view, const QPixmap& picture, FrameClock::Seconds duration);

    qreal opacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SnapshotFade(QWidget& view, const QPixmap& picture);

    QPixmap picture_;
    Transition* opacity_;
};
