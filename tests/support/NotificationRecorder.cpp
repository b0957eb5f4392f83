/*
 * Keeps the names in delivery order and ignores the payload; destroying the recorder ends the
 * connection.
 */
#include "support/NotificationRecorder.h"

#include "Platform/Core/NotificationCenter.h"

NotificationRecorder::NotificationRecorder()
{
    connect(&NotificationCenter::defaultCenter(), &NotificationCenter::posted, this,
        [this](const QString& name, const QVariantMap&) { names_.append(name); });
}
