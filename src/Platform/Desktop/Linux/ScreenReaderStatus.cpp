/*
 * Keeps two flags, one from GNOME's setting and one from the accessibility bus, and either is
 * enough for isEnabled(). The constructor reads the setting, subscribes to property changes and
 * then sends a query whose reply arrives later through the event loop. The reply and the change
 * signal both write busSaysEnabled_, while refresh() updates the setting's flag alone. No signal
 * tells of a change, so callers have to ask isEnabled() again.
 */
#include "Platform/Desktop/Linux/ScreenReaderStatus.h"

#include "Platform/Desktop/Linux/GnomeSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString screenReaderKey = QStringLiteral("ScreenReaderEnabled");

} // namespace

ScreenReaderStatus::ScreenReaderStatus(QObject* parent)
    : QObject(parent)
{
    refresh();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before asking, so that a change made while the query is under way is not missed.
    bus.connect(busService, busPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
        SLOT(busPropertiesChanged(QString, QVariantMap, QStringList)));
    askBus();
}

void ScreenReaderStatus::refresh()
{
    settingSaysEnabled_ =
        GnomeSettings::boolean("org.gnome.desktop.a11y.applications", "screen-reader-enabled").value_or(false);
}

void ScreenReaderStatus::askBus()
{
    QDBusMessage get = QDBusMessage::createMethodCall(busService, busPath, propertiesInterface, QStringLiteral("Get"));
    get << statusInterface << screenReaderKey;
    // As a child of this object, the watcher is destroyed with it if the reply is still
    // outstanding.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // An error reply leaves the flag as it was.
        if (reply.isValid())
            busSaysEnabled_ = reply.value().variant().toBool();
        call->deleteLater();
    });
}

void ScreenReaderStatus::busPropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    if (interface != statusInterface)
        return;
    // The signal may name the property without its value, which then has to be asked for.
    if (changed.contains(screenReaderKey))
        busSaysEnabled_ = changed.value(screenReaderKey).toBool();
    else if (invalidated.contains(screenReaderKey))
        askBus();
}
