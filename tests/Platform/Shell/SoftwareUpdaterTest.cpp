/*
 * Checks how SoftwareUpdater reads its feed address and settings from UserDefaults, and how it
 * turns feed bytes into an outcome. The feed functions are static and take the bytes directly, so
 * parsing, version comparison and outcomes are tested without any network. The tests with an
 * updater object use a settings file in a temporary folder, and start() comes before isActive() is
 * asked.
 */
#include "Platform/Shell/SoftwareUpdater.h"
#include "Platform/Core/UserDefaults.h"
#include "support/TempDir.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// The items are deliberately out of version order. The highest, 1.10, comes last and has an http
// link, while "soon" is no version at all and must be passed over.
const QByteArray feed = R"(<?xml version="1.0"?>
<rss version="2.0"><channel><title>Stovary</title>
  <item><title>0.9</title><version>0.9.0</version><link>https://example.org/0.9</link></item>
  <item><title>1.2</title><version>1.2.0</version><link>https://example.org/1.2</link></item>
  <item><title>bad</title><version>soon</version></item>
  <item><title>1.10</title><version>1.10</version><link>http://example.org/1.10</link></item>
</channel></rss>)";
}

TEST(SoftwareUpdater, WithoutAFeedItIsInactiveAndACheckSaysSo)
{
    TempDir dir;
    UserDefaults defaults(dir.file(QStringLiteral("d.json")));
    // No address, plain http, a local file and text that is no URL must all leave the updater
    // inactive.
    for (const char* address : {"", "http://example.org/feed.xml", "file:///tmp/feed.xml", "not a url"}) {
        defaults.setValue(SoftwareUpdater::feedURLKey, QString::fromLatin1(address));
        // The updater is built after the value is set, so each round starts from its own address.
        SoftwareUpdater updater(defaults, QStringLiteral("0.1.0"));
        updater.start();
        EXPECT_FALSE(updater.isActive()) << address;
        QSignalSpy spy(&updater, &SoftwareUpdater::checkFinished);
        updater.checkForUpdatesInBackground();
        // The background check stays silent when no feed is usable; only the check asked for below
        // reports it, so the count goes from 0 to 1.
        EXPECT_EQ(spy.count(), 0);
        updater.checkForUpdates();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy[0][0].value<SoftwareUpdater::CheckOutcome>().kind, SoftwareUpdater::CheckOutcome::Kind::notConfigured);
    }
    defaults.setValue(SoftwareUpdater::feedURLKey, QStringLiteral("https://example.org/feed.xml"));
    SoftwareUpdater updater(defaults, QStringLiteral("0.1.0"));
    updater.start();
    EXPECT_TRUE(updater.isActive());
}

TEST(SoftwareUpdater, SettingsArePersistedUnderTheirKeys)
{
    TempDir dir;
    UserDefaults defaults(dir.file(QStringLiteral("d.json")));
    SoftwareUpdater updater(defaults, QStringLiteral("0.1.0"));
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
    updater.setAutomaticallyChecksForUpdates(true);
    updater.setAutomaticallyDownloadsUpdates(true);
    // A second UserDefaults reads the same file while the first is still alive, so the setters
    // must have written to disk by now.
    UserDefaults reread(dir.file(QStringLiteral("d.json")));
    EXPECT_EQ(reread.boolValue(SoftwareUpdater::automaticChecksKey), true);
    EXPECT_EQ(reread.boolValue(SoftwareUpdater::automaticDownloadsKey), true);
}

TEST(SoftwareUpdater, NewestFeedItemIsTheHighestValidVersion)
{
    const auto newest = SoftwareUpdater::newestItem(feed);
    ASSERT_TRUE(newest.has_value());
    // Compared as numbers 1.10 beats 1.2.0, because 10 is greater than 2; compared as text, 1.2.0
    // would win.
    EXPECT_EQ(newest->version, QStringLiteral("1.10"));
    EXPECT_FALSE(SoftwareUpdater::newestItem("<rss><channel></channel></rss>").has_value());
    // The version element is complete, but the document ends before its parents close, so nothing
    // from it is used.
    EXPECT_FALSE(SoftwareUpdater::newestItem("<rss><item><version>1.0</version>").has_value()) << "truncated";
    EXPECT_FALSE(SoftwareUpdater::newestItem("plain text").has_value());
}

TEST(SoftwareUpdater, VersionsCompareNumerically)
{
    EXPECT_TRUE(SoftwareUpdater::isNewer(QStringLiteral("1.10"), QStringLiteral("1.9")));
    // The numbers of parts differ; the second part decides, 2 against 1.
    EXPECT_TRUE(SoftwareUpdater::isNewer(QStringLiteral("0.2"), QStringLiteral("0.1.0")));
    EXPECT_FALSE(SoftwareUpdater::isNewer(QStringLiteral("0.1.0"), QStringLiteral("0.1.0")));
    EXPECT_FALSE(SoftwareUpdater::isNewer(QStringLiteral("0.0.9"), QStringLiteral("0.1.0")));
    // Text that is no version is never an update.
    EXPECT_FALSE(SoftwareUpdater::isNewer(QStringLiteral("soon"), QStringLiteral("0.1.0")));
}

TEST(SoftwareUpdater, OutcomeOffersTheReleasePageOnlyOverHttps)
{
    using Kind = SoftwareUpdater::CheckOutcome::Kind;
    const auto insecure = SoftwareUpdater::outcomeFor(feed, QStringLiteral("0.1.0"));
    EXPECT_EQ(insecure.kind, Kind::updateAvailable);
    EXPECT_EQ(insecure.version, QStringLiteral("1.10"));
    // The update is still announced, but its http link is dropped, so a caller must cope with an
    // empty link.
    EXPECT_TRUE(insecure.link.isEmpty());

    const QByteArray secure = "<rss><channel><item><version>2.0</version><link>https://example.org/2.0</link>"
                              "</item></channel></rss>";
    EXPECT_EQ(SoftwareUpdater::outcomeFor(secure, QStringLiteral("0.1.0")).link, QUrl("https://example.org/2.0"));
    // The same version as the installed one is not an update.
    EXPECT_EQ(SoftwareUpdater::outcomeFor(secure, QStringLiteral("2.0")).kind, Kind::upToDate);
    EXPECT_EQ(SoftwareUpdater::outcomeFor("garbage", QStringLiteral("2.0")).kind, Kind::failed);
}
