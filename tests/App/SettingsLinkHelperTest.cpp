/*
 * Checks that a settings request opens the window at once and names the wanted tab a little later,
 * and that the settings window is told from others and kept on top. The request test drives the
 * helper with a fake clock and drains the event loop after each step, then reads an open counter
 * and a recorder of posted notifications. The open action and the notification centre are shared
 * by the whole process, so the test sets its action first and clears it at the end.
 */
#include "Panel/State/SettingsLinkHelper.h"
#include "App/SettingsWindowLevel.h"
#include "Model/NotificationNames.h"
#include "Platform/Core/NotificationCenter.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QWindow>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
struct Posted {
    QString name;
    QVariantMap userInfo;
};

class PostRecorder : public QObject {
public:
    PostRecorder()
    {
        // Passing this as the context object ends the connection with the recorder, so a later
        // post cannot reach a destroyed list.
        connect(&NotificationCenter::defaultCenter(), &NotificationCenter::posted, this,
            [this](const QString& name, const QVariantMap& info) {
                posts.push_back({name, info});
            });
    }
    std::vector<Posted> posts;
};
} // namespace

TEST(SettingsLinkHelper, RequestOpensTheSettingsAndSelectsTheTabATenthOfASecondLater)
{
    FakeClock clock;
    PostRecorder recorder;
    int opened = 0;
    SettingsOpener::setOpenAction([&] { ++opened; });
    SettingsLinkHelper helper{clock};
    EXPECT_FALSE(helper.isSetup());

    helper.openSettings(2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(helper.isSetup());
    SettingsOpener* opener = helper.opener();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(recorder.posts.size(), 1u);
    EXPECT_EQ(recorder.posts[0].name, NotificationName::openSettingsRequest);

    // 99 ms must not be enough and one more must be, which pins the delay to exactly 100 ms.
    clock.advance(99ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.posts.size(), 1u);
    clock.advance(1ms);
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.posts.size(), 2u);
    EXPECT_EQ(recorder.posts[1].name, NotificationName::settingsSelectTab);
    EXPECT_EQ(recorder.posts[1].userInfo.value(NotificationKey::tab).toInt(), 2);

    helper.openSettings();
    QCoreApplication::processEvents();
    // A full second is ten times the delay, so a tab selection posted late would show up in the
    // count.
    clock.advance(1000ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(helper.opener(), opener) << "one opener for every request";
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(recorder.posts.size(), 3u) << "no tab, no tab selection";
    // The action holds a reference to the local counter, so it has to go before the counter does.
    SettingsOpener::setOpenAction({});
}

TEST(SettingsWindowLevel, RecognisesTheSettingsWindowByIdentifierOrTitle)
{
    struct Case {
        const char* identifier;
        const char* title;
        bool expected;
    };
    // Titles are not compared in one way: "SETTINGS" matches in capitals, while "colors" fails
    // where "Colors" passes. An identifier of "Settings" does not count, although a title holding
    // that word does.
    const Case cases[] = {
        {"com_settings_window", "", true},
        {"Settings", "", false},
        {"", "Stovary Settings", true},
        {"", "SETTINGS", true},
        {"", "Colors", true},
        {"", "Exclusions", true},
        {"", "colors", false},
        {"", "Clipboard", false},
        {"panel", "Welcome to Stovary", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsWindowLevel::isSettingsWindow(QString::fromLatin1(c.identifier), QString::fromLatin1(c.title)),
            c.expected)
            << c.identifier << " / " << c.title;
}

TEST(SettingsWindowLevel, OnlyTheSettingsWindowFloats)
{
    QWindow settings;
    settings.setTitle(QStringLiteral("History"));
    QWindow other;
    other.setTitle(QStringLiteral("Welcome"));
    SettingsWindowLevel::handleWindowDidBecomeKey(&settings);
    SettingsWindowLevel::handleWindowDidBecomeKey(&other);
    // A null window, as when no window has the focus, only has to be survived.
    SettingsWindowLevel::handleWindowDidBecomeKey(nullptr);
    EXPECT_TRUE(settings.flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(other.flags().testFlag(Qt::WindowStaysOnTopHint));
}
