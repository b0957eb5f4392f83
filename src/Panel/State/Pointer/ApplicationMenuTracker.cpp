/*
 * Counts the application's open QMenu popups through an event filter on the application object,
 * which is installed for the first watcher and removed with the last.
 */
#include "Panel/State/Pointer/ApplicationMenuTracker.h"

#include <QCoreApplication>
#include <QEvent>

void ApplicationMenuTracker::addWatcher()
{
    if (watchers_++ == 0)
        QCoreApplication::instance()->installEventFilter(this);
}

void ApplicationMenuTracker::removeWatcher()
{
    if (watchers_ == 0 || --watchers_ > 0)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    // Menus that close while nobody watches go unseen, so a count kept here could stay above zero.
    openMenus_ = 0;
}

bool ApplicationMenuTracker::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Known by its class name: the panel's state links no widgets.
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->inherits("QMenu")) {
        if (type == QEvent::Show && openMenus_++ == 0)
            emit trackingBegan();
        else if (type == QEvent::Hide && openMenus_ > 0 && --openMenus_ == 0)
            emit trackingEnded();
    }
    return false;
}
