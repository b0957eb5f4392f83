/*
 * Checks two settings that depend on the desktop: whether the program starts at login, and which
 * activation mode applies when none is stored. Most tests drive AppSettings against the fixture's
 * fake login item and fake input sources, whose fields must be set before the call that reads
 * them. Turning the switch asks the login item to register or unregister and then follows its
 * status, so the flag can end up different from the requested value. The last test takes the same
 * path with a real autostart entry in a temporary folder.
 */
#include "SettingsFixture.h"

#include "Platform/Desktop/Linux/XdgAutostartLoginItem.h"
#include "support/SignalCounter.h"
#include "support/ExpectLog.h"

#include <QCoreApplication>

using Status = LoginItem::Status;
using Mode = AppSettings::ActivationMode;

class LaunchAtLoginTest : public SettingsFixture { };

TEST_F(LaunchAtLoginTest, StartMirrorsTheLoginItemWithoutRegistering)
{
    // Set before start(), because a new settings object takes the flag from the login item while
    // it is built.
    loginItem.currentStatus = Status::enabled;
    EXPECT_TRUE(start().launchAtLogin());
    loginItem.currentStatus = Status::notFound;
    EXPECT_FALSE(start().launchAtLogin());
    EXPECT_EQ(loginItem.registerCalls + loginItem.unregisterCalls, 0);
}

TEST_F(LaunchAtLoginTest, SwitchingOnAndOffRegistersAndUnregisters)
{
    AppSettings& s = start();
    SignalCounter changed(&s, &AppSettings::launchAtLoginChanged);
    // Failures are printed to standard output, so the captured text must be empty at the end.
    testing::internal::CaptureStdout();
    s.setLaunchAtLogin(true);
    EXPECT_EQ(loginItem.registerCalls, 1);
    EXPECT_EQ(loginItem.currentStatus, Status::enabled);
    EXPECT_TRUE(s.launchAtLogin());

    // Already enabled: nothing to do.
    s.setLaunchAtLogin(true);
    EXPECT_EQ(loginItem.registerCalls, 1);

    s.setLaunchAtLogin(false);
    EXPECT_EQ(loginItem.unregisterCalls, 1);
    EXPECT_FALSE(s.launchAtLogin());
    // One signal for on and one for off; the repeated call in between sends none.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string());
}

TEST_F(LaunchAtLoginTest, FailedRegistrationIsLoggedAndTurnsTheSwitchBackOff)
{
    ExpectLog expected(QStringLiteral("^Failed to \\w+ launch at login: "));
    AppSettings& s = start();
    // The fake reports this text as the reason for its failure, and the settings must print it
    // unchanged after their own prefix.
    loginItem.failure = QStringLiteral("cannot create the folder /nowhere");
    SignalCounter changed(&s, &AppSettings::launchAtLoginChanged);
    testing::internal::CaptureStdout();
    s.setLaunchAtLogin(true);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(), "Failed to enable launch at login: cannot create the folder /nowhere\n");
    EXPECT_FALSE(s.launchAtLogin());
    EXPECT_EQ(changed.count(), 2) << "on, then corrected back off";
}

TEST_F(LaunchAtLoginTest, FailedUnregistrationLeavesTheSwitchOn)
{
    ExpectLog expected(QStringLiteral("^Failed to \\w+ launch at login: "));
    loginItem.currentStatus = Status::enabled;
    AppSettings& s = start();
    loginItem.failure = QStringLiteral("permission denied");
    testing::internal::CaptureStdout();
    s.setLaunchAtLogin(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to disable launch at login: permission denied\n");
    // The login item is still enabled after the failed removal, so the flag goes back to on.
    EXPECT_TRUE(s.launchAtLogin());
}

TEST_F(LaunchAtLoginTest, RegistrationAwaitingApprovalKeepsBothFlagsOn)
{
    // Waiting for approval is not a failure: nothing is printed, the switch stays on, and a second
    // flag tells that the user still has to agree.
    loginItem.statusAfterRegister = Status::requiresApproval;
    AppSettings& s = start();
    testing::internal::CaptureStdout();
    s.setLaunchAtLogin(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string());
    EXPECT_TRUE(s.launchAtLogin());
    EXPECT_TRUE(s.launchAtLoginNeedsApproval());
}

TEST_F(LaunchAtLoginTest, RefreshReadsAStatusChangedOutsideTheProgram)
{
    AppSettings& s = start();
    loginItem.currentStatus = Status::enabled;
    s.refreshLaunchAtLoginStatus();
    EXPECT_TRUE(s.launchAtLogin());
    loginItem.currentStatus = Status::notRegistered;
    s.refreshLaunchAtLoginStatus();
    EXPECT_FALSE(s.launchAtLogin());
    // Refreshing only reads the status. If it went through the setter instead, it could register
    // or unregister in answer to a change made elsewhere.
    EXPECT_EQ(loginItem.registerCalls + loginItem.unregisterCalls, 0);
}

class DefaultActivationModeTest : public SettingsFixture { };

TEST_F(DefaultActivationModeTest, DoubleTapOnlyForTheDefaultShortcutSeveralLayoutsAndATakenKey)
{
    const QKeyCombination metaSpace(Qt::MetaModifier, Qt::Key_Space);
    struct Case {
        const char* name;
        std::optional<QKeyCombination> shortcut;
        std::optional<int> layouts;
        std::optional<bool> taken;
        Mode expected;
    };
    // Double tap needs three things at once: the default shortcut, more than one layout, and a key
    // that is not known to be free. The two unknowns lean opposite ways: an unreadable layout
    // count gives the plain shortcut, while an unreadable key state gives double tap.
    const Case cases[] = {
        {"one layout", metaSpace, 1, true, Mode::shortcut},
        {"two layouts, key taken", metaSpace, 2, true, Mode::doubleTap},
        {"two layouts, key free", metaSpace, 2, false, Mode::shortcut},
        {"two layouts, keys unreadable", metaSpace, 2, std::nullopt, Mode::doubleTap},
        {"layouts unreadable", metaSpace, std::nullopt, true, Mode::shortcut},
        {"shortcut changed by the user", QKeyCombination(Qt::ControlModifier, Qt::Key_V), 3, true, Mode::shortcut},
        {"no shortcut", std::nullopt, 3, true, Mode::shortcut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inputSources.layouts = c.layouts;
        inputSources.taken = c.taken;
        // Emptied for each case, so the loop below sees only this case's questions. A case decided
        // without asking about the key leaves the list empty and passes too.
        inputSources.asked.clear();
        AppSettings::Services s = services();
        // start() would use the unchanged services, so this test builds its own settings object.
        // The reference to c stays valid because the object is gone before the next case begins.
        s.panelShortcut.current = [&c] { return c.shortcut; };
        UserDefaults defaultsFile(path());
        const AppSettings settings(defaultsFile, s);
        EXPECT_EQ(settings.defaultActivationMode(), c.expected);
        for (const QKeyCombination asked : inputSources.asked)
            EXPECT_EQ(asked, metaSpace) << "the panel's own default is the key tested";
    }
}

TEST_F(DefaultActivationModeTest, WithoutTheLibraryAStoredShortcutEntryIsRead)
{
    inputSources.layouts = 2;
    inputSources.taken = true;
    struct Case {
        const char* name;
        std::optional<QJsonValue> stored;
        Mode expected;
    };
    // An entry that is not text, such as 17, counts as a changed shortcut, not as a missing one,
    // so it does not lead to double tap.
    const Case cases[] = {
        {"nothing stored: the default", std::nullopt, Mode::doubleTap},
        {"the default stored", QStringLiteral("Meta+Space"), Mode::doubleTap},
        {"another shortcut", QStringLiteral("Ctrl+Shift+V"), Mode::shortcut},
        {"an unreadable entry", QJsonValue(17), Mode::shortcut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file holds no activation mode in any case, so activationMode() falls back to the
        // derived default.
        writeDefaults(c.stored ? QJsonObject{{QStringLiteral("togglePanel"), *c.stored}} : QJsonObject());
        EXPECT_EQ(start().activationMode(), c.expected);
    }
}

TEST(LaunchAtLoginWithAutostartEntry, EntryIsWrittenReadBackAndRemovedAndAFailedWriteIsReported)
{
    ExpectLog expected(QStringLiteral("^Failed to \\w+ launch at login: "));
    TempDir dir;
    UserDefaults defaults(dir.file(QStringLiteral("defaults.json")));
    // The running test program serves as the executable, because its path is sure to exist.
    const QString executable = QCoreApplication::applicationFilePath();
    XdgAutostartLoginItem item(dir.file(QStringLiteral("autostart/stovary.desktop")), executable);
    AppSettings::Services services;
    // Only the address is handed over, so item is declared before settings and outlives it.
    services.loginItem = &item;
    AppSettings settings(defaults, services);
    EXPECT_FALSE(settings.launchAtLogin());

    settings.setLaunchAtLogin(true);
    EXPECT_TRUE(settings.launchAtLogin());
    EXPECT_EQ(item.status(), Status::enabled);
    settings.setLaunchAtLogin(false);
    // Switching off deletes the entry file; it is not kept with a mark inside.
    EXPECT_FALSE(QFile::exists(item.entryPath()));

    // The autostart folder cannot be made: a plain file stands in its way.
    QFile blocker(dir.file(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostartLoginItem blocked(dir.file(QStringLiteral("blocked/autostart/stovary.desktop")), executable);
    services.loginItem = &blocked;
    AppSettings failing(defaults, services);
    testing::internal::CaptureStdout();
    failing.setLaunchAtLogin(true);
    const std::string output = testing::internal::GetCapturedStdout();
    // With a start of 0, rfind() can match only at the very beginning, so this compares the
    // prefix. The reason that follows is left open.
    EXPECT_EQ(output.rfind("Failed to enable launch at login: ", 0), 0u) << output;
    EXPECT_FALSE(failing.launchAtLogin());
}
