#include "MonitorFixture.h"

#include "Model/ClipboardDatabaseActor.h"
#include "Platform/Store/ModelContext.h"

#include <QSet>
#include <QTest>

#include <sqlite3.h>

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

    std::shared_ptr<ClipboardItem> storedItem(const QString& text)
    {
        const auto items = store->mainContext().fetch<ClipboardItem>().value();
        for (const auto& item : items)
            if (item->textContent() == text)
                return item;
        return nullptr;
    }

    QSet<QString> storedTexts()
    {
        QSet<QString> texts;
        for (const auto& item : storedItems())
            texts.insert(item->textContent().value_or(QString()));
        return texts;
    }

    // Runs SQL on a connection of its own, which tells no context of the change.
    void writeBehindTheStoresBack(const char* sql)
    {
        sqlite3* db = store->openConnection(nullptr);
        ASSERT_TRUE(db);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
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

TEST_F(HistoryHousekeepingTest, WhileNothingCanHaveExpiredTheRetentionTickReadsNothing)
{
    settings->setHistoryRetention(AppSettings::HistoryRetention::thirtyMinutes);
    addItem(60, /*pinned=*/false);
    startMonitor();
    drainActor();
    // Aged past the limit where no save tells of it: the ticks that follow
    // take what the first pass left as still young.
    writeBehindTheStoresBack("UPDATE ClipboardItem SET timestamp = timestamp - 3600000");
    clock.advance(ms(90000));
    drainActor();
    EXPECT_EQ(storedItems().size(), 1u);

    // Any save makes the next tick look at the store again.
    addItem(10);
    clock.advance(ms(30000));
    drainActor();
    EXPECT_EQ(storedTexts(), QSet<QString>{QStringLiteral("item 10")});
}

// The first pass finds nothing to expire; each change below makes an item
// expire that the next tick must delete.
TEST_F(HistoryHousekeepingTest, AnItemThatHasComeToExpireGoesOnTheNextTick)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        QString expired;
        // The change comes after the first pass has read the store, before
        // its answer is taken on this thread.
        bool duringFirstPass = false;
    };
    const QString young = QStringLiteral("item 3600");
    const QString oldPin = QStringLiteral("item 40000");
    auto unpinOldPin = [&] {
        storedItem(oldPin)->setIsPinned(false);
        ASSERT_TRUE(store->mainContext().save());
    };
    const std::vector<Case> cases = {
        {"it grows old", [&] { clock.advance(std::chrono::seconds(28800 - 3600)); }, young},
        {"the age limit is shortened", [&] { settings->setHistoryRetention(AppSettings::HistoryRetention::thirtyMinutes); },
            young},
        {"the wall clock moves on", [&] { clock.setNow(clock.now().addSecs(28800)); }, young},
        {"an old pin is let go", unpinOldPin, oldPin},
        {"an old copy is stored", [&] { addItem(30000); }, QStringLiteral("item 30000")},
        {"an old pin is let go while the first pass runs", unpinOldPin, oldPin, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monitor.reset();
        store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
        settings->setHistoryRetention(AppSettings::HistoryRetention::eightHours);
        addItem(3600);
        addItem(40000, /*pinned=*/true);
        startMonitor();
        if (c.duringFirstPass)
            monitor->databaseActor().hasPinnedText(QStringLiteral("barrier")).waitForFinished();
        else
            drainActor();
        ASSERT_EQ(storedItems().size(), 2u);
        c.change();
        QCoreApplication::processEvents(); // the first pass's answer, in the second case
        clock.advance(ms(30000));
        drainActor();
        EXPECT_FALSE(storedTexts().contains(c.expired));
        EXPECT_FALSE(storedTexts().isEmpty()) << "only the expired item goes";
    }
}

} // namespace
