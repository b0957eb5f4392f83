/*
 * Gathers the animation switches of several desktops into one yes or no. GNOME's setting is asked
 * first, and the files are read only if it does not already ask for less motion; among the files,
 * a KDE factor of 0 settles the matter before the GTK ones are opened.
 */
#include "Platform/Desktop/Linux/ReduceMotion.h"

#include "Platform/Desktop/Linux/GnomeSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

// GNOME keeps the switch in dconf; the schema may not be installed at all.
bool gnomeAnimationsOff()
{
    // Without a value the animations count as on.
    return !GnomeSettings::boolean("org.gnome.desktop.interface", "enable-animations").value_or(true);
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
    // A missing key would also convert to 0, hence the validity check.
    if (factor.isValid() && factor.toDouble() == 0)
        return true;
    for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
        QSettings gtk(configHome + u'/' + QLatin1String(version) + QStringLiteral("/settings.ini"), QSettings::IniFormat);
        const QVariant animations = gtk.value(QStringLiteral("Settings/gtk-enable-animations"));
        // The first file that has the key decides: true in gtk-4.0 and false in gtk-3.0 gives
        // false.
        if (animations.isValid())
            return isFalse(animations);
    }
    return false;
}
