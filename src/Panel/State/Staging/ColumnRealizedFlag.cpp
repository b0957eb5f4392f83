/*
 * Stores whether a column is realised and sends the new value with its signal.
 */
#include "Panel/State/Staging/ColumnRealizedFlag.h"

#include "Panel/State/NotifyingAssign.h"

ColumnRealizedFlag::ColumnRealizedFlag(QObject* parent)
    : QObject(parent)
{
}

void ColumnRealizedFlag::setIsRealized(bool value)
{
    assignNotifying(this, isRealized_, value, &ColumnRealizedFlag::isRealizedChanged);
}
