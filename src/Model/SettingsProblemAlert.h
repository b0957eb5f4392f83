#pragma once

#include <QString>

#include <optional>

class UserDefaults;

// The warning that tells the user, once, that the settings file could not
// be read at start or could not be written.
struct SettingsProblemAlert {
    QString messageText;
    QString informativeText;

    // Nothing when the settings were read as saved.
    static std::optional<SettingsProblemAlert> afterLoading(const UserDefaults& defaults);
    static SettingsProblemAlert afterFailedWrite(const QString& failure);
};
