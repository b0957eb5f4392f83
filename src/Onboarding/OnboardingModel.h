#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>

// The first-run window's state: the current page and the direction of the
// last step, plus the stills already loaded. Main thread only.
class OnboardingModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int index() const { return index_; }
    int direction() const { return direction_; }

    // Moves by delta pages, clamped to the page range. Does nothing (no
    // signal) when the clamp leaves the page unchanged.
    void stepBy(int delta);

    // Stills by resource name; grows only.
    QHash<QString, QPixmap> posterCache;

signals:
    void indexChanged(int index);
    void directionChanged(int direction);

private:
    int index_ = 0;
    int direction_ = 1;
};
