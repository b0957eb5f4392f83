#include "Platform/Desktop/Linux/ReduceMotion.h"

#include <QSettings>
#include <QStandardPaths>

// GLib names struct members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

// GNOME keeps the switch in dconf; the schema may not be installed at all,
// and asking GSettings for a missing schema ends the process.
bool gnomeAnimationsOff()
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
    if (!schema)
        return false;
    bool off = false;
    if (g_settings_schema_has_key(schema, "enable-animations")) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        off = !g_settings_get_boolean(settings, "enable-animations");
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return off;
}

bool isFalse(const QVariant& value)
{
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("false") || text == QLatin1String("0");
}

} // namespace

bool ReduceMotion::isRequested()
{
    return gnomeAnimationsOff()
        || isRequestedInFiles(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

bool ReduceMotion::isRequestedInFiles(const QString& configHome)
{
    if (configHome.isEmpty())
        return false;
    QSettings kde(configHome + QStringLiteral("/kdeglobals"), QSettings::IniFormat);
    const QVariant factor = kde.value(QStringLiteral("KDE/AnimationDurationFactor"));
    if (factor.isValid() && factor.toDouble() == 0)
        return true;
    for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
        QSettings gtk(configHome + u'/' + QLatin1String(version) + QStringLiteral("/settings.ini"), QSettings::IniFormat);
        const QVariant animations = gtk.value(QStringLiteral("Settings/gtk-enable-animations"));
        if (animations.isValid())
            return isFalse(animations);
    }
    return false;
}
