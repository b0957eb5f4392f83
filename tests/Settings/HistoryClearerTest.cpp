#include "Settings/HistoryClearer.h"

#include "Model/ClipboardItem.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The History tab's clear over a store file, with a second connection that
// can hold the write lock so that the save fails.
class HistoryClearerTest : public ::testing::Test {
protected:
    HistoryClearerTest()
    {
        StoreConfiguration configuration;
        configuration.name = QStringLiteral("default.store");
        configuration.filePath = dir.file(configuration.name);
        store = ObjectStore::open({&ClipboardItem::entityDescription()}, configuration);
    }

    std::shared_ptr<ClipboardItem> stored(const QString& text, bool pinned = false)
    {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(text);
        item->setIsPinned(pinned);
        store->mainContext().insert(item);
        EXPECT_TRUE(store->mainContext().save());
        return item;
    }

    // The texts in the file, as another connection reads them.
    QStringList textsInFile() const
    {
        ModelContext reader(store);
        QStringList texts;
        for (const auto& item : reader.fetch<ClipboardItem>().value_or(std::vector<std::shared_ptr<ClipboardItem>>{}))
            texts << item->textContent().value_or(QString());
        texts.sort();
        return texts;
    }

    TempDir dir;
    std::shared_ptr<ObjectStore> store;
};

} // namespace

TEST_F(HistoryClearerTest, ClearingDeletesTheUnpinnedItemsFromTheFile)
{
    stored(QStringLiteral("note"));
    stored(QStringLiteral("link"));
    stored(QStringLiteral("pin"), true);
    const HistoryClearer::Outcome outcome = HistoryClearer::clear(store->mainContext());
    EXPECT_TRUE(outcome.cleared);
    EXPECT_EQ(outcome.deleted, 2);
    EXPECT_TRUE(outcome.error.isEmpty());
    EXPECT_EQ(textsInFile(), QStringList{QStringLiteral("pin")});
}

TEST_F(HistoryClearerTest, AFailedSaveIsReportedAndTakesTheDeletionsBack)
{
    auto shown = stored(QStringLiteral("shown in the panel"));
    stored(QStringLiteral("never fetched"));
    stored(QStringLiteral("pin"), true);
    HistoryClearer::Outcome outcome;
    {
        sqlite3* lock = nullptr;
        sqlite3_open(QFile::encodeName(dir.file(QStringLiteral("default.store"))).constData(), &lock);
        ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        outcome = HistoryClearer::clear(store->mainContext());
        sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(lock);
    }
    EXPECT_FALSE(outcome.cleared);
    EXPECT_EQ(outcome.deleted, 0);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_TRUE(shown->isLive()) << "an item made into an object stays";
    EXPECT_FALSE(store->mainContext().hasChanges());
    EXPECT_EQ(HistoryClearer::itemCount(store->mainContext()), 3);

    // The next save of this context, of anything, deletes nothing behind the user's back.
    stored(QStringLiteral("a later copy"));
    EXPECT_EQ(textsInFile(),
        (QStringList{QStringLiteral("a later copy"), QStringLiteral("never fetched"), QStringLiteral("pin"),
            QStringLiteral("shown in the panel")}));
}
