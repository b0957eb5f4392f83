/*
 * Holds one boolean and emits its change signal only when the value differs.
 */
#include "Panel/State/ColumnRealizedFlag.h"

ColumnRealizedFlag::ColumnRealizedFlag(QObject* parent) : QObject(parent) {}

void ColumnRealizedFlag::setIsRealized(bool value)
{
    if (isRealized_ == value)
        return;
    isRealized_ = value;
    emit isRealizedChanged(value);
}
