/*
 * Checks how the pause state picks the tray icon's image, description and tool tip, with the
 * normal image standing in when no paused one exists.
 */
#include "App/StatusIcon.h"

#include <gtest/gtest.h>

TEST(StatusIcon, PausedImageFallsBackToTheNormalOneWhileTheDescriptionFollowsThePause)
{
    struct Case {
        bool paused;
        bool pausedImageExists;
        const char* image;
        const char* description;
    };
    const Case cases[] = {
        {false, true, "MenuBarIcon", "Stovary"},
        {true, true, "MenuBarIconPaused", "Stovary \u2014 paused"},
        {true, false, "MenuBarIcon", "Stovary \u2014 paused"},
    };
    for (const Case& c : cases) {
        const StatusIcon icon = StatusIcon::forState(c.paused,
            c.paused ? std::optional<QString>(QStringLiteral("Paused until resumed")) : std::nullopt, c.pausedImageExists);
        EXPECT_EQ(icon.imageName, QString::fromLatin1(c.image));
        // The description holds a dash outside Latin-1, so it is read as UTF-8, unlike the plain
        // ASCII image names.
        EXPECT_EQ(icon.accessibilityDescription, QString::fromUtf8(c.description));
        EXPECT_EQ(icon.toolTip, c.paused ? QStringLiteral("Paused until resumed") : QString());
    }
}
