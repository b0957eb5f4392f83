// Damage found at open: what is kept aside is the store as it was on disk,
// what can still be read is carried over, and the files are the owner's alone.
#include "BootstrapFixture.h"
#include "Model/StoreRecoveryAlert.h"
#include "support/CapturedOutput.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Gives the permission bits with the file type masked off, so a regular file of mode 0100600 comes
// back as 0600. A path that can't be read gives 0, which matches neither 0600 nor 0700, so a
// missing file fails the checks below. With lstat a symbolic link answers for itself, not for its
// target.
unsigned mode(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// One integer answer of sql on the database at path, read-only.
qint64 ask(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    // Stands for every failure: no open, bad SQL or no row. A count or a page number is never
    // negative, so callers can tell the two apart.
    qint64 answer = -1;
    sqlite3_stmt* statement = nullptr;
    // SQLITE_OPEN_READONLY makes a missing file an error, where a plain open would create an empty
    // database. The && chain stops at the first step that fails.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        answer = sqlite3_column_int64(statement, 0);
    // Finalised first, because sqlite3_close refuses while a statement is still open. Both calls
    // accept null, so the failed paths need no branch of their own.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return answer;
}

// SQLite numbers pages from 1, so page 3 of 4096 bytes starts at byte 8192. ReadWrite keeps the
// rest of the file, where WriteOnly alone would truncate it. The bytes are flushed when the QFile
// goes out of scope, so a caller sees the damage as soon as this returns. A failed ASSERT leaves
// only this helper, not the test that called it.
void overwritePage(const QString& path, qint64 page, qint64 pageSize)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((page - 1) * pageSize));
    file.write(QByteArray(int(pageSize), '\x5a'));
}
} // namespace

class StoreDamageTest : public BootstrapFixture {
protected:
    // The name is built from the fixture's clock to the second, so it matches the folder made
    // during an open only while that clock still reads the same second.
    QString keptFolder() const
    {
        return group() + QStringLiteral("/Stovary/Unreadable Stores/")
            + clock.now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    }
};

TEST_F(StoreDamageTest, ADamagedIndexPageIsFoundAndEveryRowIsCarriedOver)
{
    makeStoreWithItems(60);
    const qint64 indexPage = ask(storeFile(), "SELECT rootpage FROM sqlite_master WHERE type = 'index' LIMIT 1");
    // Refuses both the -1 of a failed query and page 1, which holds the file header and the
    // schema; overwriting that would damage far more than an index.
    ASSERT_GT(indexPage, 1);
    // An index repeats column values that the table's own pages also hold, so losing its root page
    // leaves all 60 rows readable.
    overwritePage(storeFile(), indexPage, ask(storeFile(), "PRAGMA page_size"));
    // Taken after the damage and before the open, so the comparison below shows that nothing was
    // repaired or rewritten in the kept copy.
    const QByteArray onDisk = contents(storeFile());

    StoreBootstrap bootstrap(standard());
    CapturedOutput err(STDERR_FILENO);
    auto store = bootstrap.sharedModelContainer();
    ASSERT_FALSE(store->isInMemory());
    ASSERT_TRUE(bootstrap.storeRecovery().has_value());
    EXPECT_EQ(bootstrap.storeRecovery()->keptFilesAt, keptFolder());
    EXPECT_EQ(contents(keptFolder() + QStringLiteral("/default.store")), onDisk);
    EXPECT_EQ(bootstrap.storeRecovery()->salvagedItems, 60);
    EXPECT_EQ(store->mainContext().count<ClipboardItem>(), 60);
    EXPECT_TRUE(StoreRecoveryAlert::make(*bootstrap.storeRecovery()).informativeText.contains(QStringLiteral("60 items")));
    // The fresh store takes new items.
    store->mainContext().insert(ClipboardItem::create(ClipboardItemType::text));
    EXPECT_TRUE(store->mainContext().save());
}

// A log written by another store: opening must not fold it into this one
// before the store is moved aside.
TEST_F(StoreDamageTest, AForeignLogIsKeptAsItWasAndTheStoreFileAloneIsCarriedOver)
{
    makeStoreWithItems(30);
    const QByteArray store = contents(storeFile());
    QByteArray foreignLog;
    {
        // Another database's log, caught before its connection folds it in.
        const QString other = dir.file(QStringLiteral("other.db"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(other).constData(), &db), SQLITE_OK);
        sqlite3_exec(db,
            "PRAGMA journal_mode=WAL; CREATE TABLE notes (text TEXT);"
            "INSERT INTO notes VALUES ('one'), ('two');",
            nullptr, nullptr, nullptr);
        // Read while the connection is open: closing the last connection to a WAL database
        // checkpoints the log and deletes it.
        foreignLog = contents(other + QStringLiteral("-wal"));
        sqlite3_close(db);
    }
    ASSERT_FALSE(foreignLog.isEmpty());
    // SQLite finds a log by its name beside the database, so under this name it is taken for the
    // store's own.
    writeFile(storeFile() + QStringLiteral("-wal"), foreignLog);

    StoreBootstrap bootstrap(standard());
    CapturedOutput err(STDERR_FILENO);
    auto opened = bootstrap.sharedModelContainer();
    ASSERT_FALSE(opened->isInMemory());
    ASSERT_TRUE(bootstrap.storeRecovery().has_value());
    ASSERT_EQ(bootstrap.storeRecovery()->keptFilesAt, keptFolder());
    // Equal bytes in both files show that no checkpoint ran before the move, since one would have
    // written the log's pages into the store.
    EXPECT_EQ(contents(keptFolder() + QStringLiteral("/default.store")), store);
    EXPECT_EQ(contents(keptFolder() + QStringLiteral("/default.store-wal")), foreignLog);
    EXPECT_EQ(bootstrap.storeRecovery()->salvagedItems, 30);
    EXPECT_EQ(opened->mainContext().count<ClipboardItem>(), 30);
}

TEST_F(StoreDamageTest, ATableWithOtherColumnsIsMovedAsideAndNothingOfItIsTaken)
{
    // To SQLite a file of zero bytes is a valid empty database, so the table below is created
    // inside it.
    writeFile(storeFile(), QByteArray());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(storeFile()).constData(), &db), SQLITE_OK);
        // The file is sound as a database and the table has the expected name, so only its columns
        // can give it away.
        sqlite3_exec(db,
            "CREATE TABLE ClipboardItem (Z_PK INTEGER PRIMARY KEY, note TEXT);"
            "INSERT INTO ClipboardItem (note) VALUES ('a'), ('b');",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    StoreBootstrap bootstrap(standard());
    CapturedOutput err(STDERR_FILENO);
    auto store = bootstrap.sharedModelContainer();
    ASSERT_FALSE(store->isInMemory());
    ASSERT_TRUE(bootstrap.storeRecovery().has_value());
    EXPECT_EQ(bootstrap.storeRecovery()->keptFilesAt, keptFolder());
    EXPECT_EQ(bootstrap.storeRecovery()->salvagedItems, 0);
    // The two rows are left out of the new store but can still be read in the kept one.
    EXPECT_EQ(ask(keptFolder() + QStringLiteral("/default.store"), "SELECT count(*) FROM ClipboardItem"), 2);
    auto item = ClipboardItem::create(ClipboardItemType::text);
    item->setTextContent(QStringLiteral("new"));
    store->mainContext().insert(item);
    EXPECT_TRUE(store->mainContext().save());
}

// Restored with cp: a folder 0755 and files 0644 let other users read the history.
TEST_F(StoreDamageTest, EveryOpenRestrictsTheStoreToItsOwner)
{
    {
        // The scope releases the first store and its bootstrap before the modes are loosened, so
        // the second open starts on closed files.
        StoreBootstrap bootstrap(standard());
        auto store = bootstrap.sharedModelContainer();
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setHtmlContent(QString(5000, QLatin1Char('x'))); // large enough for a support file
        store->mainContext().insert(item);
        ASSERT_TRUE(store->mainContext().save());
    }
    const QString folder = group() + QStringLiteral("/Stovary");
    const QString supportFolder = folder + QStringLiteral("/.default_SUPPORT");
    const QStringList blobs = QDir(supportFolder).entryList(QDir::Files);
    ASSERT_EQ(blobs.size(), 1);
    // chmod ignores the umask, so the loosened modes are exactly these whatever the environment.
    for (const QString& path : {folder, supportFolder})
        ::chmod(QFile::encodeName(path).constData(), 0755);
    for (const QString& path : {storeFile(), supportFolder + QLatin1Char('/') + blobs.first()})
        ::chmod(QFile::encodeName(path).constData(), 0644);

    StoreBootstrap bootstrap(standard());
    auto store = bootstrap.sharedModelContainer();
    auto item = ClipboardItem::create(ClipboardItemType::text);
    item->setTextContent(QStringLiteral("new copy"));
    store->mainContext().insert(item);
    ASSERT_TRUE(store->mainContext().save());
    // The log is there only while the store is in use, so its mode is checked with the store still
    // open and after a save has written to it.
    ASSERT_TRUE(QFileInfo::exists(storeFile() + QStringLiteral("-wal")));
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(supportFolder), 0700u);
    for (const QString& path : {storeFile(), storeFile() + QStringLiteral("-wal"), storeFile() + QStringLiteral("-shm"),
             supportFolder + QLatin1Char('/') + blobs.first()})
        EXPECT_EQ(mode(path), 0600u) << path.toStdString();
    // Tightening modes is routine and must not be reported as a recovery.
    EXPECT_FALSE(bootstrap.storeRecovery().has_value());
}

TEST_F(StoreDamageTest, AStoreThatCanOnlyBeReadIsRecoveredRatherThanLeftTakingNothing)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes read-only files";
    // The rows are written first; mode 0400 then still lets the owner read them, which is why all
    // four can be salvaged.
    makeStoreWithItems(4);
    ::chmod(QFile::encodeName(storeFile()).constData(), 0400);
    StoreBootstrap bootstrap(standard());
    CapturedOutput err(STDERR_FILENO);
    auto store = bootstrap.sharedModelContainer();
    ASSERT_FALSE(store->isInMemory());
    ASSERT_TRUE(bootstrap.storeRecovery().has_value());
    EXPECT_EQ(bootstrap.storeRecovery()->salvagedItems, 4);
    store->mainContext().insert(ClipboardItem::create(ClipboardItemType::text));
    EXPECT_TRUE(store->mainContext().save());
}

TEST_F(StoreDamageTest, AHistoryInTheFallbackFolderIsReported)
{
    // The first folder can't be used, so the store opens in the second. It is still on disk, and
    // the recovery names the folder instead of calling the history in-memory.
    StoreBootstrap bootstrap(environment(unusable(), support()));
    CapturedOutput err(STDERR_FILENO);
    auto store = bootstrap.sharedModelContainer();
    ASSERT_FALSE(store->isInMemory());
    ASSERT_TRUE(bootstrap.storeRecovery().has_value());
    EXPECT_FALSE(bootstrap.storeRecovery()->isInMemory);
    EXPECT_EQ(bootstrap.storeRecovery()->fallbackFolder, support() + QStringLiteral("/Stovary"));
    const StoreRecoveryAlert alert = StoreRecoveryAlert::make(*bootstrap.storeRecovery());
    EXPECT_TRUE(alert.informativeText.contains(support() + QStringLiteral("/Stovary")));
    // Comparing the whole list also fails if a second button is offered.
    EXPECT_EQ(alert.buttons, QStringList{StoreRecoveryAlert::okButton});
}
