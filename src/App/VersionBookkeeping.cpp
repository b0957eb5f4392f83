/*
 * Compares the stored version text with this build's; run() reads the old values before
 * overwriting them, so a second run finds no update pending.
 */
#include "App/VersionBookkeeping.h"

#include "Model/AppSettings.h"

QString VersionBookkeeping::versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build)
{
    return shortVersion.value_or(QString()) + QStringLiteral(" (") + build.value_or(QString()) + QLatin1Char(')');
}

VersionBookkeeping VersionBookkeeping::run(AppSettings& settings, const QString& versionText)
{
    const QString lastSeen = settings.lastSeenVersion();
    VersionBookkeeping result;
    // An update that is pending while the text stays the same, say "1.2 (5)" both times, was not
    // installed, so no banner is armed.
    if (settings.updatePending() && !lastSeen.isEmpty() && lastSeen != versionText) {
        settings.setShowUpdateSuccessBanner(true);
        result.openPanelAfterUpdate = settings.openPanelAfterUpdate();
    }
    settings.setUpdatePending(false);
    settings.setOpenPanelAfterUpdate(false);
    // Settings lost to damage are no first launch: the user has been here.
    result.isFirstLaunch = lastSeen.isEmpty() && !settings.lostItsSettingsFile();
    settings.setLastSeenVersion(versionText);
    return result;
}
