/*
 * Passes pressure events to the application's thread and tunes glibc's heap. A post from the hub's
 * own thread emits before returning; others are queued.
 */
#include "Platform/Core/MemoryPressure.h"

#include <QCoreApplication>
#include <QThread>

#include <malloc.h>

MemoryPressure& MemoryPressure::shared()
{
    static MemoryPressure* hub = [] {
        auto* h = new MemoryPressure;
        // The first call may come from another thread, so the hub moves to the application's.
        if (auto* app = QCoreApplication::instance())
            h->moveToThread(app->thread());
        return h;
    }();
    return *hub;
}

void MemoryPressure::post(Level level)
{
    if (QThread::currentThread() == thread()) {
        emit pressure(level);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, level] { emit pressure(level); }, Qt::QueuedConnection);
}

void MemoryPressure::limitHeapArenas()
{
    if (qEnvironmentVariableIsEmpty("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, 1);
}

void MemoryPressure::returnFreeHeap()
{
    malloc_trim(0);
}
