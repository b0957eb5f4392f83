/*
 * Runs the background upkeep of the clipboard history against a store and checks what is left:
 * pruning to a limit, deleting by id or age, looking up pinned text, and checkpointing and
 * vacuuming the file. Tests write items through the main context and save them, since the actor
 * works on stored rows. The actor's calls return futures, so a test waits for the result before it
 * reads rows or file sizes. The last tests let upkeep overlap with saves and run it on a store
 * without a file.
 */
#include "StoreFixture.h"

#include "Model/ClipboardDatabaseActor.h"
#include "support/CapturedOutput.h"
#include "support/FakeClock.h"
#include "support/ExpectLog.h"

#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <sqlite3.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
using Key = ClipboardItem::Key;

class ClipboardDatabaseActorTest : public StoreFixture {
protected:
    // count items, one minute apart, the oldest first; pinned(i) decides pins.
    std::vector<std::shared_ptr<ClipboardItem>> fill(int count, const std::function<bool(int)>& pinned = {})
    {
        std::vector<std::shared_ptr<ClipboardItem>> items;
        for (int i = 0; i < count; ++i) {
            auto item = insert(ClipboardItemType::text, QStringLiteral("item %1").arg(i));
            // All times lie in the past: with a count of 3, items 0, 1 and 2 are 3, 2 and 1
            // minutes old.
            item->setTimestamp(clock.now().addSecs(60 * (i - count)));
            // The function is tested first because calling an empty std::function throws.
            item->setIsPinned(pinned && pinned(i));
            items.push_back(item);
        }
        EXPECT_TRUE(context().save());
        return items;
    }
    // Reads through a new context, so the result reflects saved rows rather than objects the main
    // context still holds. Equal texts fold into one entry, so the size equals the number of rows
    // only while the texts differ.
    QSet<QString> storedTexts()
    {
        ModelContext fresh(store);
        QSet<QString> texts;
        const auto items = fresh.fetch<ClipboardItem>().value();
        for (const auto& item : items)
            texts.insert(item->textContent().value_or(QString()));
        return texts;
    }
    // The range excludes its end: texts(4, 5) is just "item 4".
    static QSet<QString> texts(int from, int to)
    {
        QSet<QString> result;
        for (int i = from; i < to; ++i)
            result.insert(QStringLiteral("item %1").arg(i));
        return result;
    }

    FakeClock clock;
};
} // namespace

TEST_F(ClipboardDatabaseActorTest, PrunesToTheLimitWithPinsTakingTheirPlaces)
{
    struct Case {
        const char* name;
        int count;
        qint64 limit;
        std::function<bool(int)> pinned;
        QSet<QString> kept;
    };
    // The newest rows up to the limit stay, pins among them included, and older pins stay on top
    // of that. With the ten oldest pinned, items 10 to 59 fill the 50 places and pins 0 to 9
    // survive beside them, making 60. With items 5 to 59 pinned, pins take all 50 places, so the
    // unpinned items 0 to 4 go although they are only five. A limit of zero or less acts like 1.
    const std::vector<Case> cases = {
        {"none pinned", 60, 50, {}, texts(10, 60)},
        {"the ten oldest pinned", 60, 50, [](int i) { return i < 10; }, texts(0, 60)},
        {"55 newest pinned", 60, 50, [](int i) { return i >= 5; }, texts(5, 60)},
        {"under the limit", 40, 50, {}, texts(0, 40)},
        {"limit zero keeps the newest", 5, 0, {}, texts(4, 5)},
        {"negative limit keeps the newest", 5, -3, {}, texts(4, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows left from the previous case would take up places under the limit and repeat the
        // same texts, so they are removed and the removal saved before filling again.
        const auto previous = context().fetch<ClipboardItem>().value();
        for (const auto& item : previous)
            context().remove(item);
        ASSERT_TRUE(context().save());
        fill(c.count, c.pinned);
        ClipboardDatabaseActor actor(store);
        actor.enforceHistoryLimit(c.limit).waitForFinished();
        EXPECT_EQ(storedTexts(), c.kept);
    }
}

TEST_F(ClipboardDatabaseActorTest, DeletesOneItemById)
{
    auto items = fill(3);
    ClipboardDatabaseActor actor(store);
    // A new random id matches no row, and the call must leave all three in place.
    actor.deleteItem(QUuid::createUuid()).waitForFinished();
    EXPECT_EQ(storedTexts().size(), 3);
    actor.deleteItem(items[1]->id()).waitForFinished();
    EXPECT_EQ(storedTexts(), (QSet<QString>{"item 0", "item 2"}));
}

TEST_F(ClipboardDatabaseActorTest, FindsPinnedTextOfTextAndCodeItemsOnly)
{
    auto add = [this](ClipboardItemType type, const QString& text, bool pinned) { insert(type, text)->setIsPinned(pinned); };
    add(ClipboardItemType::link, QStringLiteral("https://pinned.link"), true);
    add(ClipboardItemType::text, QStringLiteral("loose text"), false);
    add(ClipboardItemType::code, QStringLiteral("let pinned = 1"), true);
    add(ClipboardItemType::text, QStringLiteral("pinned 'text'"), true);
    ASSERT_TRUE(context().save());
    ClipboardDatabaseActor actor(store);
    // Each miss has its own reason: the link has the wrong type, the loose text has no pin, and
    // "pinned" is only part of a stored text, so the whole text must match. The single quotes in
    // "pinned 'text'" would end an SQL literal early if the text were pasted into the query.
    const std::vector<std::pair<QString, bool>> cases = {{"https://pinned.link", false}, {"loose text", false},
        {"let pinned = 1", true}, {"pinned 'text'", true}, {"pinned", false}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(actor.hasPinnedText(text).result(), expected) << text.toStdString();
}

TEST_F(ClipboardDatabaseActorTest, DeletesExpiredItemsButNeverPins)
{
    ClipboardDatabaseActor actor(store);
    EXPECT_FALSE(actor.deleteExpiredItems(1800s).result().emptiedHistory); // empty history

    auto old = insert(ClipboardItemType::text, QStringLiteral("old"));
    // With a maximum age of 1800 s, the item of 3600 s goes, the pin of 7200 s stays, and the item
    // of exactly 1800 s stays because only greater ages expire.
    old->setTimestamp(clock.now().addSecs(-3600));
    auto pinned = insert(ClipboardItemType::text, QStringLiteral("old pin"));
    pinned->setTimestamp(clock.now().addSecs(-7200));
    pinned->setIsPinned(true);
    auto atCutoff = insert(ClipboardItemType::text, QStringLiteral("at cut-off"));
    atCutoff->setTimestamp(clock.now().addSecs(-1800));
    ASSERT_TRUE(context().save());

    // The one at the cut-off stays unpinned.
    EXPECT_FALSE(actor.deleteExpiredItems(1800s).result().emptiedHistory);
    EXPECT_EQ(storedTexts(), (QSet<QString>{"old pin", "at cut-off"}));
    clock.advance(std::chrono::seconds(1));
    // Every unpinned item has now expired.
    EXPECT_TRUE(actor.deleteExpiredItems(1800s).result().emptiedHistory);
    EXPECT_EQ(storedTexts(), QSet<QString>{"old pin"});
    EXPECT_FALSE(actor.deleteExpiredItems(1800s).result().emptiedHistory); // pins only
}

TEST_F(ClipboardDatabaseActorTest, AnExpiryPassTellsWhatItDeletedAndWhenTheOldestUnpinnedItemLeftWasCopied)
{
    struct Item {
        const char* text;
        int ageSeconds;
        bool pinned = false;
    };
    struct Case {
        const char* name;
        std::vector<Item> items;
        // Run on the stored rows before the pass: values a damaged store may lack.
        const char* sql;
        QSet<QString> kept;
        // True only when the pass deleted something and no unpinned item is left. A history that
        // was empty or held only pins beforehand gives false.
        bool emptiedHistory;
        // The age of the oldest unpinned item left; none when none is left.
        std::optional<int> oldestUnpinnedAge;
    };
    // The last two cases damage a row after saving. The undated item was 60 s old, yet without a
    // timestamp it goes as if expired. The unflagged one was pinned at 4000 s, and losing the flag
    // exposes it to the 1800 s limit.
    const std::vector<Case> cases = {
        {"empty history", {}, nullptr, {}, false, std::nullopt},
        {"pins only", {{"pin", 9000, true}}, nullptr, {"pin"}, false, std::nullopt},
        {"nothing expired, an older pin beside it", {{"pin", 9000, true}, {"young", 1000}}, nullptr, {"pin", "young"}, false,
            1000},
        {"exactly at the cut-off stays", {{"at", 1800}, {"past", 1801}}, nullptr, {"at"}, false, 1800},
        {"every unpinned item expired", {{"pin", 60, true}, {"a", 1801}, {"b", 9000}}, nullptr, {"pin"}, true, std::nullopt},
        {"a younger one stays", {{"old", 4000}, {"young", 60}}, nullptr, {"young"}, false, 60},
        {"no timestamp is long expired", {{"undated", 60}, {"young", 30}},
            "UPDATE ClipboardItem SET timestamp = NULL WHERE textContent = 'undated'", {"young"}, false, 30},
        {"no pin flag is unpinned", {{"unflagged", 4000, true}, {"young", 60}},
            "UPDATE ClipboardItem SET isPinned = NULL WHERE textContent = 'unflagged'", {"young"}, false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto previous = context().fetch<ClipboardItem>().value();
        for (const auto& item : previous)
            context().remove(item);
        for (const Item& item : c.items) {
            auto stored = insert(ClipboardItemType::text, QString::fromUtf8(item.text));
            stored->setTimestamp(clock.now().addSecs(-item.ageSeconds));
            stored->setIsPinned(item.pinned);
        }
        ASSERT_TRUE(context().save());
        if (c.sql) {
            // The change goes straight to the rows over a separate connection, after the save that
            // creates them and before the actor reads them. The test closes this connection
            // itself.
            sqlite3* writer = store->openConnection(nullptr);
            ASSERT_EQ(sqlite3_exec(writer, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(writer);
        }
        ClipboardDatabaseActor actor(store);
        const ClipboardDatabaseActor::ExpiryPass pass = actor.deleteExpiredItems(1800s).result();
        EXPECT_EQ(storedTexts(), c.kept);
        EXPECT_EQ(pass.emptiedHistory, c.emptiedHistory);
        EXPECT_TRUE(pass.complete);
        // An age of 1000 means the instant 1000 s before now. No age stands for a null QDateTime,
        // the answer when no unpinned item is left.
        EXPECT_EQ(pass.oldestUnpinned, c.oldestUnpinnedAge ? clock.now().addSecs(-*c.oldestUnpinnedAge) : QDateTime());
    }
}

TEST_F(ClipboardDatabaseActorTest, CheckpointEmptiesTheLog)
{
    fill(20);
    // Without this the test could pass on a log that was empty from the start. The size of 0 below
    // also demands that the log is truncated, not just copied into the store file.
    ASSERT_GT(QFileInfo(storePath() + QStringLiteral("-wal")).size(), 0);
    ClipboardDatabaseActor actor(store);
    actor.checkpointWAL().waitForFinished();
    EXPECT_EQ(QFileInfo(storePath() + QStringLiteral("-wal")).size(), 0);
}

TEST_F(ClipboardDatabaseActorTest, ACheckpointWaitsForAWriteOfAnotherConnection)
{
    // A save of the main context running at the same time used to make the
    // checkpoint fail at once ("database is locked") and leave the log full.
    fill(20);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(storePath().toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // IMMEDIATE takes the write lock at once instead of at the first write, so the lock is held
    // before the checkpoint starts.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ClipboardDatabaseActor actor(store);
    QFuture<void> checkpoint = actor.checkpointWAL();
    QThread::msleep(150); // the checkpoint is now waiting on the write lock
    // A checkpoint that gave up at the lock would have finished by now.
    EXPECT_FALSE(checkpoint.isFinished());
    // The lock must be released before the wait below, because this same thread holds it and the
    // checkpoint can't complete until it is gone.
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    checkpoint.waitForFinished();
    EXPECT_EQ(QFileInfo(storePath() + QStringLiteral("-wal")).size(), 0);
}

TEST_F(ClipboardDatabaseActorTest, VacuumsOnlyALargeFileWithMuchFreeSpace)
{
    // Row data large enough to make a file of several MiB.
    auto bigItems = [this](int count, int offset) {
        for (int i = 0; i < count; ++i) {
            auto item = insert(ClipboardItemType::text, QString(100000, QLatin1Char('a' + i % 26)));
            item->setTimestamp(clock.now().addSecs(offset + i));
        }
        // Inside a lambda the assertion leaves only the lambda, not the test.
        ASSERT_TRUE(context().save());
    };
    bigItems(70, -1000);
    ClipboardDatabaseActor actor(store);
    actor.checkpointWAL().waitForFinished();
    const qint64 full = QFileInfo(storePath()).size();
    // The file must exceed the threshold, or the first prune would skip the vacuum because of the
    // size and say nothing about free space.
    ASSERT_GT(full, ClipboardDatabaseActor::vacuumThreshold);

    // Removes 5 of 70 rows, about 7 percent of the data. SQLite keeps the freed pages in the file,
    // so its size stays the same.
    actor.enforceHistoryLimit(65).waitForFinished(); // little free space: no vacuum
    actor.checkpointWAL().waitForFinished();
    EXPECT_EQ(QFileInfo(storePath()).size(), full);

    // Now 65 of the original 70 rows are gone. The 5 left hold about 7 percent of the data, well
    // below the quarter allowed for the rebuilt file.
    actor.enforceHistoryLimit(5).waitForFinished(); // most of the file free: vacuum
    actor.checkpointWAL().waitForFinished(); // the rebuilt file reaches the store file
    EXPECT_LT(QFileInfo(storePath()).size(), full / 4);
    // Counting distinct texts works here because the survivors, items 65 to 69, use the letters n
    // to r, five different ones.
    EXPECT_EQ(storedTexts().size(), 5);
}

TEST_F(ClipboardDatabaseActorTest, AVacuumRefusedByAReaderPrintsOneLine)
{
    ExpectLog expected(QStringLiteral("^\\[ClipboardDatabaseActor\\] VACUUM failed"));
    fill(5);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(storePath().toUtf8().constData(), &reader, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The open transaction keeps the write lock until the COMMIT below, so the vacuum is refused
    // with code 5, SQLITE_BUSY.
    sqlite3_exec(reader, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    ClipboardDatabaseActor actor(store);
    {
        // Capturing starts after the fill, so the one line counted is what the vacuum prints.
        CapturedOutput out(STDOUT_FILENO);
        actor.vacuumStore().waitForFinished();
        const QStringList lines = out.lines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("[ClipboardDatabaseActor] VACUUM failed (5): ")))
            << lines.front().toStdString();
    }
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(storedTexts().size(), 5);
}

TEST_F(ClipboardDatabaseActorTest, InsertsOnTheMainContextSurvivePruningAndVacuumBesideThem)
{
    // VACUUM may meet the main context mid-write; it says so and goes on.
    ExpectLog expected(QStringLiteral("^\\[ClipboardDatabaseActor\\] VACUUM failed \\(5\\): database is locked"));
    fill(300);
    ClipboardDatabaseActor actor(store);
    std::vector<QFuture<void>> work;
    QSet<QString> added;
    for (int round = 0; round < 20; ++round) {
        // The futures are collected without waiting, so pruning and vacuuming can overlap with the
        // saves below.
        work.push_back(actor.enforceHistoryLimit(250));
        work.push_back(actor.vacuumStore());
        for (int i = 0; i < 5; ++i) {
            const QString text = QStringLiteral("new %1-%2").arg(round).arg(i);
            auto item = insert(ClipboardItemType::text, text);
            // The filled items end 60 s before now, while these run from now to 194 s after it
            // (round 19, item 4). They are thus among the newest 250 at every prune and must never
            // be deleted.
            item->setTimestamp(clock.now().addSecs(round * 10 + i));
            added.insert(text);
            // Saving after each insert gives 100 separate commits, and so many chances to meet the
            // actor's work.
            ASSERT_TRUE(context().save());
        }
    }
    for (auto& future : work)
        future.waitForFinished();
    // The last round's prune may run before that round's inserts: one more
    // after all of them settles the count.
    actor.enforceHistoryLimit(250).waitForFinished();
    const QSet<QString> stored = storedTexts();
    EXPECT_TRUE(stored.contains(added));
    // The 100 new items and the 150 newest of the filled ones make up the 250.
    EXPECT_EQ(stored.size(), 250);
}

TEST(ClipboardDatabaseActorInMemory, PrunesAHistoryHeldInMemoryAndSkipsFileMaintenance)
{
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    ASSERT_TRUE(store);
    for (int i = 0; i < 10; ++i) {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        // One second between items gives the prune a clear order, so the three with the latest
        // times are the ones to keep.
        item->setTimestamp(QDateTime::currentDateTimeUtc().addSecs(i));
        store->mainContext().insert(item);
    }
    ASSERT_TRUE(store->mainContext().save());
    ClipboardDatabaseActor actor(store);
    CapturedOutput out(STDOUT_FILENO);
    actor.enforceHistoryLimit(3).waitForFinished();
    actor.checkpointWAL().waitForFinished();
    actor.vacuumStore().waitForFinished();
    // With no store file, checkpoint and vacuum must finish quietly rather than print a failure.
    EXPECT_TRUE(out.lines().isEmpty());
    EXPECT_EQ(store->mainContext().count<ClipboardItem>(), 3);
}
