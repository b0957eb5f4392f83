#include "MonitorFixture.h"

#include "Model/ClipboardDatabaseActor.h"
#include "Platform/Store/ModelContext.h"

#include <QTest>

namespace {

const QString panelSizeKey = QStringLiteral("ClipboardPanelSize");

class HistoryHousekeepingTest : public MonitorFixture {
protected:
    // Stores an item copied ageSeconds ago.
    void addItem(qint64 ageSeconds, bool pinned = false)
    {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(QStringLiteral("item %1").arg(ageSeconds));
        item->setTimestamp(clock.now().addSecs(-ageSeconds));
        item->setIsPinned(pinned);
        store->mainContext().insert(item);
        ASSERT_TRUE(store->mainContext().save());
    }

    // Waits until the database actor has run everything queued so far.
    void drainActor()
    {
        auto barrier = monitor->databaseActor().hasPinnedText(QStringLiteral("barrier"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return barrier.isFinished(); }, 5000));
        QCoreApplication::processEvents(); // the continuations on the main thread
    }

    std::vector<std::shared_ptr<ClipboardItem>> storedItems()
    {
        ModelContext context(store);
        return context.fetch<ClipboardItem>().value_or(std::vector<std::shared_ptr<ClipboardItem>>{});
    }

    int unpinnedCount()
    {
        int count = 0;
        for (const auto& item : storedItems())
            count += item->isPinned() ? 0 : 1;
        return count;
    }
};

TEST_F(HistoryHousekeepingTest, StartTrimsToTheLimitKeepingPins)
{
    settings->setHistoryLimit(50);
    settings->setHistoryRetention(AppSettings::HistoryRetention::never);
    for (int age = 1; age <= 90; ++age)
        addItem(age, /*pinned=*/age == 10 || age == 70 || age == 85);
    startMonitor();
    drainActor();
    const auto items = storedItems();
    // The newest 50 (one pinned among them) plus the two older pins.
    EXPECT_EQ(items.size(), 52u);
    int pinned = 0;
    for (const auto& item : items)
        pinned += item->isPinned() ? 1 : 0;
    EXPECT_EQ(pinned, 3);
}

TEST_F(HistoryHousekeepingTest, ExpiredUnpinnedItemsGoWithinThirtySeconds)
{
    settings->setHistoryRetention(AppSettings::HistoryRetention::thirtyMinutes);
    UserDefaults::standard().setValue(panelSizeKey, QStringLiteral("{800, 500}"));
    addItem(1790); // expires 10 s from now
    addItem(1790, /*pinned=*/true); // never expires
    addItem(60); // still young
    startMonitor();
    drainActor();
    EXPECT_EQ(storedItems().size(), 3u);

    clock.advance(ms(30000));
    drainActor();
    EXPECT_EQ(storedItems().size(), 2u);
    // A younger unpinned item remains, so the panel keeps its size.
    EXPECT_TRUE(UserDefaults::standard().contains(panelSizeKey));
}

TEST_F(HistoryHousekeepingTest, ExpiryThatEmptiesTheHistoryForgetsThePanelSize)
{
    settings->setHistoryRetention(AppSettings::HistoryRetention::thirtyMinutes);
    UserDefaults::standard().setValue(panelSizeKey, QStringLiteral("{800, 500}"));
    addItem(4000);
    addItem(4000, /*pinned=*/true);
    startMonitor();
    drainActor();
    EXPECT_EQ(unpinnedCount(), 0);
    EXPECT_EQ(storedItems().size(), 1u);
    EXPECT_FALSE(UserDefaults::standard().contains(panelSizeKey));
}

TEST_F(HistoryHousekeepingTest, RetentionNeverDeletesNothingAndRunsWhilePaused)
{
    settings->setHistoryRetention(AppSettings::HistoryRetention::never);
    addItem(10 * 604800);
    settings->pauseCapture(std::nullopt);
    startMonitor();
    clock.advance(ms(90000));
    drainActor();
    EXPECT_EQ(storedItems().size(), 1u);

    // The retention timer keeps running during the pause.
    settings->setHistoryRetention(AppSettings::HistoryRetention::sevenDays);
    clock.advance(ms(30000));
    drainActor();
    EXPECT_TRUE(storedItems().empty());
}

} // namespace
