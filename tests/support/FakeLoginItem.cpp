/*
 * Counts each registration call before checking for a set failure, so failed attempts count too;
 * the status changes only on success.
 */
#include "support/FakeLoginItem.h"

bool FakeLoginItem::fail(QString* error) const
{
    if (failure.isEmpty())
        return false;
    // The caller may pass null when it doesn't want the description.
    if (error)
        *error = failure;
    return true;
}

bool FakeLoginItem::registerItem(QString* error)
{
    ++registerCalls;
    if (fail(error))
        return false;
    currentStatus = statusAfterRegister;
    return true;
}

bool FakeLoginItem::unregisterItem(QString* error)
{
    ++unregisterCalls;
    if (fail(error))
        return false;
    currentStatus = Status::notRegistered;
    return true;
}
