#pragma once

#include <QString>

// The banners of the panel's update announcements.
enum class BannerType {
    // The application has just been updated; the user closes it.
    updateSuccess,
    // A downloaded update waits to be installed.
    updateReady,
};

QString bannerMessage(BannerType type);
QString bannerSymbol(BannerType type);
// Only the update-success banner has a close button and closes on a click.
bool isBannerClosable(BannerType type);

// Which banner the panel shows for the two update flags; nothing when none.
enum class BannerChoice { none, updateSuccess, updateReady };
BannerChoice bannerFor(bool isUpdateReady, bool showUpdateSuccessBanner);

// What the banner tells the user when "Restart to Update" has no
// installation action to run.
QString manualUpdateHint();
