#pragma once

#include <QObject>

// Whether one row is the swipe tracker's active row (the row under the
// pointer). Each row watches only its own flag, so a change of the active
// row repaints just the two rows whose flags flip.
class SwipeActiveFlag : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
public:
    using QObject::QObject;

    bool isActive() const { return isActive_; }
    void setIsActive(bool active)
    {
        if (active == isActive_)
            return;
        isActive_ = active;
        emit isActiveChanged(active);
    }

signals:
    void isActiveChanged(bool isActive);

private:
    bool isActive_ = false;
};
