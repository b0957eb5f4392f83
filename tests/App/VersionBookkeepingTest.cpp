/*
 * Checks the decisions made at start-up by comparing the running version with the one last seen:
 * whether this is a first launch, whether to show the update banner and whether to open the panel.
 * Each case writes the old state into fresh settings, runs the bookkeeping once and then reads its
 * result, the settings and the stored values.
 */
#include "App/VersionBookkeeping.h"
#include "Model/SettingsFixture.h"
#include "support/ExpectLog.h"

TEST(VersionBookkeeping, VersionTextKeepsMissingPartsEmpty)
{
    EXPECT_EQ(VersionBookkeeping::versionText(QStringLiteral("1.1"), QStringLiteral("12")), QStringLiteral("1.1 (12)"));
    EXPECT_EQ(VersionBookkeeping::versionText(std::nullopt, std::nullopt), QStringLiteral(" ()"));
    EXPECT_EQ(VersionBookkeeping::versionText(QStringLiteral("1.1"), std::nullopt), QStringLiteral("1.1 ()"));
}

class VersionBookkeepingTest : public SettingsFixture { };

TEST_F(VersionBookkeepingTest, DecidesBannerPanelAndFirstLaunchAndClearsTheUpdateFlags)
{
    struct Case {
        const char* name;
        QString lastSeen;
        bool updatePending;
        bool openAfterUpdate;
        bool banner;
        bool openPanel;
        bool firstLaunch;
    };
    // The banner needs three things together: an earlier version, a pending update and a changed
    // version. Opening the panel needs its own flag on top of these.
    const Case cases[] = {
        {"first launch, even with a pending update", "", true, true, false, false, true},
        {"start after an installed update", "1.0 (10)", true, true, true, true, false},
        {"installed update without panel opening", "1.0 (10)", true, false, true, false, false},
        {"same version: the update did not take", "1.1 (12)", true, true, false, false, false},
        {"version changed by other means", "1.0 (10)", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings& s = start();
        s.setLastSeenVersion(c.lastSeen);
        s.setUpdatePending(c.updatePending);
        s.setOpenPanelAfterUpdate(c.openAfterUpdate);
        // Starting from false means that a banner seen afterwards was switched on by this run.
        s.setShowUpdateSuccessBanner(false);

        const VersionBookkeeping result = VersionBookkeeping::run(s, QStringLiteral("1.1 (12)"));
        EXPECT_EQ(s.showUpdateSuccessBanner(), c.banner);
        EXPECT_EQ(result.openPanelAfterUpdate, c.openPanel);
        EXPECT_EQ(result.isFirstLaunch, c.firstLaunch);
        // Both flags are cleared whatever was decided, so the next start does not act on them
        // again.
        EXPECT_FALSE(s.updatePending());
        EXPECT_FALSE(s.openPanelAfterUpdate());
        EXPECT_EQ(stored(QStringLiteral("lastSeenVersion")), QJsonValue(QStringLiteral("1.1 (12)")));
        EXPECT_EQ(stored(QStringLiteral("updatePending")), QJsonValue(false));
    }
}

TEST_F(VersionBookkeepingTest, SettingsLostToDamageAreNoFirstLaunch)
{
    ExpectLog expected(QStringLiteral("^\\[settings\\] "));
    // The closing brace is missing, so the JSON cannot be parsed and the last seen version is
    // lost. An empty version alone would look like a first launch.
    writeFile("{\"lastSeenVersion\": \"1.0 (10)\",");
    AppSettings& s = start();
    ASSERT_TRUE(s.lostItsSettingsFile());
    EXPECT_FALSE(VersionBookkeeping::run(s, QStringLiteral("1.1 (12)")).isFirstLaunch);
}
