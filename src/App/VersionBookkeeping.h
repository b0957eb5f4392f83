#pragma once

#include <QString>

#include <optional>

class AppSettings;

// What the start-up learns from comparing this build's version with the one
// seen at the last start, and the settings it updates on the way.
struct VersionBookkeeping {
    // An update was installed since the last start and the panel is to open.
    bool openPanelAfterUpdate = false;
    // Nothing was stored: the first start of this installation.
    bool isFirstLaunch = false;

    // "<short version> (<build>)"; a missing part stays empty, so with both
    // missing the text is " ()".
    static QString versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build);

    // Arms the update-success banner after an installed update, clears the
    // two update flags, and stores versionText as lastSeenVersion.
    static VersionBookkeeping run(AppSettings& settings, const QString& versionText);
};
