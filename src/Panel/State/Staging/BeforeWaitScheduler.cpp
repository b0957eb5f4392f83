#include "Panel/State/Staging/BeforeWaitScheduler.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <memory>

void DispatcherBeforeWaitScheduler::runOnceBeforeWaiting(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    QAbstractEventDispatcher* dispatcher = app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
    // Without an event loop there is no "before waiting": the work never runs.
    if (!dispatcher)
        return;
    // A connection of its own per call, cut before the work runs, so the
    // work runs once even when it re-enters the event loop.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        dispatcher, &QAbstractEventDispatcher::aboutToBlock, &connections_, [connection, work = std::move(work)] {
            QObject::disconnect(*connection);
            work();
        });
}
