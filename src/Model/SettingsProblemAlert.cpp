/*
 * Chooses the words of the warnings about settings that could not be loaded or saved. The load
 * outcome held by the user defaults decides whether there is an alert and what it says, while a
 * failed write gives one whatever the reason. Nothing is displayed here; the caller receives two
 * strings.
 */
#include "Model/SettingsProblemAlert.h"

#include "Model/SettingsSchema.h"
#include "Platform/Core/UserDefaults.h"

#include <QFileInfo>

std::optional<SettingsProblemAlert> SettingsProblemAlert::afterLoading(const UserDefaults& defaults)
{
    SettingsProblemAlert alert;
    alert.messageText = QStringLiteral("Stovary could not read your settings");
    switch (defaults.loadOutcome()) {
    case UserDefaults::LoadOutcome::read:
        return std::nullopt;
    case UserDefaults::LoadOutcome::restored:
        alert.informativeText =
            QStringLiteral("The settings file could not be read, so Stovary went back to the settings it last saved.");
        break;
    case UserDefaults::LoadOutcome::lost:
        // The number comes from the schema, so with a maximum of 200 the text reads "up to 200
        // items".
        alert.informativeText = QStringLiteral(
            "Neither the settings file nor its saved copy could be read, so Stovary uses the default settings. "
            "Your history keeps up to %1 items until you choose a limit.")
                                    .arg(SettingsSchema::historyLimit.maximum);
        break;
    }
    // Follows both the restored and the lost text, and adds nothing when no damaged file was kept.
    if (const auto kept = defaults.damagedFileKeptAt())
        alert.informativeText += QStringLiteral(" The damaged file was kept as \"%1\" in %2.")
                                     .arg(QFileInfo(*kept).fileName(), QFileInfo(*kept).absolutePath());
    return alert;
}

SettingsProblemAlert SettingsProblemAlert::afterFailedWrite(const QString& failure)
{
    return {QStringLiteral("Stovary cannot save your settings"),
        QStringLiteral("Changes stay in effect until you quit, but they are not saved. ") + failure + QLatin1Char('.')};
}
