#include "Platform/Desktop/Linux/ScreenReaderStatus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

// GLib names struct members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString screenReaderKey = QStringLiteral("ScreenReaderEnabled");

// Asking GSettings for a schema that is not installed ends the process.
bool gnomeScreenReaderOn()
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.a11y.applications", TRUE);
    if (!schema)
        return false;
    bool on = false;
    if (g_settings_schema_has_key(schema, "screen-reader-enabled")) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        on = g_settings_get_boolean(settings, "screen-reader-enabled");
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return on;
}

} // namespace

ScreenReaderStatus::ScreenReaderStatus(QObject* parent)
    : QObject(parent)
{
    refresh();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(busService, busPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
        SLOT(busPropertiesChanged(QString, QVariantMap, QStringList)));
    askBus();
}

void ScreenReaderStatus::refresh()
{
    settingSaysEnabled_ = gnomeScreenReaderOn();
}

void ScreenReaderStatus::askBus()
{
    QDBusMessage get = QDBusMessage::createMethodCall(busService, busPath, propertiesInterface, QStringLiteral("Get"));
    get << statusInterface << screenReaderKey;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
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
    if (changed.contains(screenReaderKey))
        busSaysEnabled_ = changed.value(screenReaderKey).toBool();
    else if (invalidated.contains(screenReaderKey))
        askBus();
}
