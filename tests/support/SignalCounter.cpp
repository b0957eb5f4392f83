/*
 * Looks record() up by its signature, since a QMetaMethod signal needs a QMetaMethod slot.
 */
#include "support/SignalCounter.h"

SignalCounter::SignalCounter(const QObject* sender, const QMetaMethod& signal)
{
    const int slot = staticMetaObject.indexOfSlot("record()");
    connect(sender, signal, this, staticMetaObject.method(slot));
}
