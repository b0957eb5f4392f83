#pragma once

#include <QKeyCombination>
#include <QObject>

// System-wide key grabs: while a combination is grabbed, its key presses
// reach us whichever window has the focus, and activated() reports them.
class KeyGrabber : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when the combination cannot be grabbed (another program holds
    // it, or there is no display).
    virtual bool grab(QKeyCombination combination) = 0;
    virtual void ungrab(QKeyCombination combination) = 0;

signals:
    void activated(QKeyCombination combination);
};
