/*
 * Checks how the history store is located, opened, set aside when unreadable, and saved at quit.
 * Each test builds a StoreBootstrap from an environment of folders and then looks at the store it
 * opens, the recovery record, the lines on standard error and the files left on disk. The group
 * container comes first, then Application Support, then memory. The record and the alert made from
 * it describe what sharedModelContainer() did, so the store has to be asked for before them.
 */
#include "BootstrapFixture.h"
#include "Model/StoreRecoveryAlert.h"
#include "support/CapturedOutput.h"

#include <QCoreApplication>

#include <unistd.h>

namespace {
// The exact lines, compared as a whole. The first two explain why the group container was passed
// over, and the third follows either of them when the fallback folder fails as well.
const QString groupUnavailable =
    QStringLiteral("[store] App group 'group.com.orvalent.stovary' is unavailable, falling back to Application Support.");
const QString groupNotWritable =
    QStringLiteral("[store] App group folder is not writable, falling back to Application Support.");
const QString noneWritable =
    QStringLiteral("[store] Application Support is not writable either, the history stays in memory.");
} // namespace

class StoreBootstrapTest : public BootstrapFixture { };

TEST_F(StoreBootstrapTest, TheLocationChainWithItsLines)
{
    struct Case {
        const char* name;
        // A function instead of a value, so the folders are set up only when the case runs.
        std::function<StoreBootstrap::Environment()> environment;
        QStringList lines;
        std::optional<QString> url;
    };
    const std::vector<Case> cases = {
        {"group container", [this] { return standard(); }, {}, storeFile()},
        {"no group container", [this] { return environment(std::nullopt, support()); }, {groupUnavailable},
            support() + QStringLiteral("/Stovary/default.store")},
        {"group not writable", [this] { return environment(unusable(), support()); }, {groupNotWritable},
            support() + QStringLiteral("/Stovary/default.store")},
        {"nothing writable", [this] { return environment(unusable(), unusable()); }, {groupNotWritable, noneWritable},
            std::nullopt},
        {"nothing at all", [this] { return environment(std::nullopt, QString()); }, {groupUnavailable, noneWritable},
            std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreBootstrap bootstrap(c.environment());
        // Capturing starts after construction, so the compared lines come from historyStoreURL().
        CapturedOutput err(STDERR_FILENO);
        EXPECT_EQ(bootstrap.historyStoreURL(), c.url);
        EXPECT_EQ(err.lines(), c.lines);
    }
    // Qt keeps the rights of each class of user in four bits of their own, and 0x0077 covers those
    // of the group and of others. The folder with the history must therefore be open to its owner
    // alone.
    EXPECT_EQ(QFileInfo(group() + QStringLiteral("/Stovary")).permissions() & 0x0077, 0);
}

TEST_F(StoreBootstrapTest, NoWritableFolderKeepsTheHistoryInMemory)
{
    StoreBootstrap bootstrap(environment(std::nullopt, unusable()));
    CapturedOutput err(STDERR_FILENO);
    auto store = bootstrap.sharedModelContainer();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->isInMemory());
    // The values say that the history is in memory, that no files were set aside, and that no
    // other copy holds the store.
    EXPECT_EQ(bootstrap.storeRecovery(), (StoreRecovery{true, std::nullopt, false}));
    EXPECT_EQ(bootstrap.sharedModelContainer(), store); // opened once
    const StoreRecoveryAlert alert = StoreRecoveryAlert::make(*bootstrap.storeRecovery());
    EXPECT_EQ(alert.messageText, QStringLiteral("Stovary could not open your clipboard history"));
    EXPECT_TRUE(alert.informativeText.startsWith(QStringLiteral("Stovary started a temporary history instead.")));
    // Nothing was set aside, so there is no folder to reveal and only the OK button is offered.
    EXPECT_EQ(alert.buttons, QStringList{StoreRecoveryAlert::okButton});
}

TEST_F(StoreBootstrapTest, AnUnreadableStoreIsMovedAsideWithItsCompanionsAndAFreshOneOpens)
{
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // Three kinds of damage: a file that never was a database, one with its beginning overwritten,
    // and one cut short.
    const std::vector<Case> cases = {
        {"text file", [this] { writeFile(storeFile(), "this is not a database\n"); }},
        {"overwritten database",
            [this] {
                makeStoreWithItems(5);
                QFile file(storeFile());
                // Inside a lambda a failed ASSERT leaves only the lambda; the loop goes on with
                // the file as it is.
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                // Opening with ReadWrite does not shorten the file, so this replaces the first
                // 8192 bytes, the database header included, and leaves what follows.
                file.write(QByteArray(8192, '\x13'));
            }},
        {"truncated database",
            [this] {
                makeStoreWithItems(400);
                QFile file(storeFile());
                // The header at the front survives the cut, so the file still begins like a
                // database while the pages after the first third are gone.
                ASSERT_TRUE(file.resize(file.size() / 3));
            }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the fresh store and the kept folder of the round before, so each kind of damage
        // starts from an empty place.
        QDir(group()).removeRecursively();
        clock.advance(std::chrono::seconds(1)); // each round its own dated folder
        c.damage();
        // Written after the damage, because two of the damage functions first make a real store at
        // the same path, which could bring a log of its own.
        writeFile(storeFile() + QStringLiteral("-wal"), "wal");
        writeFile(storeFile() + QStringLiteral("-shm"), "shm");
        writeFile(group() + QStringLiteral("/Stovary/.default_SUPPORT/blob"), "blob");

        StoreBootstrap bootstrap(standard());
        CapturedOutput err(STDERR_FILENO);
        auto store = bootstrap.sharedModelContainer();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->isInMemory());
        // Built from the same clock the bootstrap uses, so the name of the dated folder is known
        // to the second.
        const QString stamp = clock.now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
        const QString kept = group() + QStringLiteral("/Stovary/Unreadable Stores/") + stamp;
        EXPECT_EQ(bootstrap.storeRecovery(), (StoreRecovery{false, kept, false}));
        for (const char* name : {"default.store", ".default_SUPPORT/blob"})
            EXPECT_TRUE(QFileInfo::exists(kept + QLatin1Char('/') + QLatin1String(name))) << name;
        // Nothing folds the log into the store before it is moved aside (the
        // index beside it is SQLite's to rebuild).
        EXPECT_EQ(contents(kept + QStringLiteral("/default.store-wal")), QByteArray("wal"));
        EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/default.store-shm")));
        EXPECT_EQ(store->mainContext().count<ClipboardItem>(), 0);
        const QStringList lines = err.lines();
        // A successful rescue logs only the failed opening. What follows the path in that line is
        // the reason, which is not compared.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("[store] Could not open ") + storeFile() + QStringLiteral(": ")))
            << lines.front().toStdString();
        const StoreRecoveryAlert alert = StoreRecoveryAlert::make(*bootstrap.storeRecovery());
        EXPECT_TRUE(alert.informativeText.startsWith(QStringLiteral("Stovary started a new, empty history.")));
        // Files were kept this time, so the button that reveals them comes first.
        EXPECT_EQ(alert.buttons, (QStringList{StoreRecoveryAlert::revealButton, StoreRecoveryAlert::okButton}));
        ++round;
    }
    EXPECT_EQ(round, 3);
}

TEST_F(StoreBootstrapTest, ADamagedStoreHeldByAnotherCopyIsLeftAlone)
{
    writeFile(storeFile(), "not a database");
    // Set before the store is opened. The other copy may be using these files, and moving them
    // would take its history away while it runs.
    otherCopyRunning = true;
    StoreBootstrap bootstrap(standard());
    CapturedOutput err(STDERR_FILENO);
    EXPECT_TRUE(bootstrap.sharedModelContainer()->isInMemory());
    EXPECT_EQ(bootstrap.storeRecovery(), (StoreRecovery{true, std::nullopt, true}));
    EXPECT_TRUE(QFileInfo::exists(storeFile()));
    // Not even the folder for kept stores is created.
    EXPECT_FALSE(QFileInfo::exists(group() + QStringLiteral("/Stovary/Unreadable Stores")));
    EXPECT_TRUE(StoreRecoveryAlert::make(*bootstrap.storeRecovery())
                    .informativeText.startsWith(QStringLiteral("Another copy of Stovary is running")));
}

TEST_F(StoreBootstrapTest, AnOpenErrorThatIsNotDamageMovesNothing)
{
    QDir().mkpath(storeFile()); // a folder where the store file should be
    StoreBootstrap bootstrap(standard());
    CapturedOutput err(STDERR_FILENO);
    EXPECT_TRUE(bootstrap.sharedModelContainer()->isInMemory());
    // The open failed, but nothing says that the contents are damaged, so no folder is recorded
    // and the item at the store path stays where it is.
    EXPECT_EQ(bootstrap.storeRecovery(), (StoreRecovery{true, std::nullopt, false}));
    EXPECT_TRUE(QFileInfo(storeFile()).isDir());
    // Only the failed opening is logged; a line about moving would mean that a move was tried.
    EXPECT_EQ(err.lines().size(), 1);
}

TEST_F(StoreBootstrapTest, AStoreFileThatCannotBeMovedLeavesEverythingInPlace)
{
    writeFile(storeFile(), "not a database");
    writeFile(storeFile() + QStringLiteral("-wal"), "wal");
    // A recovery earlier in the same second already used the dated folder.
    const QString stamp = clock.now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString kept = group() + QStringLiteral("/Stovary/Unreadable Stores/") + stamp;
    // The store kept earlier must not be overwritten, so the new move has to stop at this file.
    writeFile(kept + QStringLiteral("/default.store"), "older");
    StoreBootstrap bootstrap(standard());
    CapturedOutput err(STDERR_FILENO);
    EXPECT_TRUE(bootstrap.sharedModelContainer()->isInMemory());
    EXPECT_EQ(bootstrap.storeRecovery(), (StoreRecovery{true, std::nullopt, false}));
    // The log stays beside its store. Parted from it, the store would lack the changes that are
    // still only in the log.
    EXPECT_TRUE(QFileInfo::exists(storeFile() + QStringLiteral("-wal")));
    const QStringList lines = err.lines();
    // First the failed opening, then the failed move.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("[store] Could not move default.store aside: File exists"));
}

TEST_F(StoreBootstrapTest, UnreadableErrorsAreFoundWithinThirtyTwoExaminedErrors)
{
    // In SQLite, result code 11 stands for a malformed database file.
    const StoreError corrupt{StoreError::sqliteDomain, 11, QStringLiteral("malformed"), {}, {}};
    // The corrupt error sits two causes deep, and neither error around it qualifies, so the search
    // has to follow the underlying errors.
    const StoreError wrapped{
        StoreError::storeDomain, 1, {}, {}, {StoreError{StoreError::storeDomain, 2, {}, {}, {corrupt}}}};
    EXPECT_TRUE(StoreBootstrap::isUnreadableStoreError(wrapped));
    StoreError byKey{StoreError::storeDomain, 3, {}, {}, {}};
    // The SQLite code may also come as an entry in the user info of an error from another domain.
    byKey.userInfo.insert(StoreError::sqliteCodeKey, 26);
    EXPECT_TRUE(StoreBootstrap::isUnreadableStoreError(byKey));
    EXPECT_TRUE(StoreBootstrap::isUnreadableStoreError({StoreError::fileDomain, 259, {}, {}, {}}));
    // SQLite uses 14 for a file it cannot open, which says nothing about the contents.
    EXPECT_FALSE(StoreBootstrap::isUnreadableStoreError({StoreError::sqliteDomain, 14, {}, {}, {}}));

    // 32 errors without a cause, then the qualifying one as the 33rd.
    auto chain = [&](int plainErrors) {
        StoreError error = corrupt;
        // Each pass wraps the error once more, so the corrupt one ends up innermost: chain(31)
        // makes it the 32nd error examined, just within the limit. The codes i run through 11 and
        // 26 as well, but those count only as SQLite codes, not in the store's own domain.
        for (int i = 0; i < plainErrors; ++i)
            error = StoreError{StoreError::storeDomain, i, {}, {}, {error}};
        return error;
    };
    EXPECT_TRUE(StoreBootstrap::isUnreadableStoreError(chain(31)));
    EXPECT_FALSE(StoreBootstrap::isUnreadableStoreError(chain(32)));
}

TEST_F(StoreBootstrapTest, TheQuitSaveAndCheckpointLeaveAnEmptyLog)
{
    StoreBootstrap bootstrap(standard());
    auto store = bootstrap.sharedModelContainer();
    for (int i = 0; i < 50; ++i) {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(QStringLiteral("item %1").arg(i));
        store->mainContext().insert(item);
    }
    ASSERT_TRUE(store->mainContext().save());
    auto unsaved = ClipboardItem::create(ClipboardItemType::text);
    // Inserted after the save, so only the save at quit can bring it to disk. It is the 51st item
    // counted at the end.
    store->mainContext().insert(unsaved);
    // Makes sure the log holds something first; otherwise the check for an empty log below would
    // prove nothing.
    ASSERT_GT(QFileInfo(storeFile() + QStringLiteral("-wal")).size(), 0);
    bootstrap.saveHistoryStoreOnQuit();
    EXPECT_FALSE(store->mainContext().hasChanges());
    // QFileInfo::size() gives 0 for a missing file too, so a log that was removed altogether also
    // passes.
    EXPECT_EQ(QFileInfo(storeFile() + QStringLiteral("-wal")).size(), 0);

    // The store file alone holds everything.
    const QString copy = dir.file(QStringLiteral("copy.store"));
    // Copies the store without its log, so an item that was still only in the log would be missing
    // from the copy.
    ASSERT_TRUE(QFile::copy(storeFile(), copy));
    auto reopened = ObjectStore::open({&ClipboardItem::entityDescription()}, {QStringLiteral("copy.store"), copy, false});
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->mainContext().count<ClipboardItem>(), 51);
}

TEST_F(StoreBootstrapTest, TheRecoveryAlertIsQueuedAndRevealsTheKeptFolder)
{
    writeFile(storeFile(), "not a database");
    StoreBootstrap bootstrap(standard());
    CapturedOutput err(STDERR_FILENO);
    bootstrap.sharedModelContainer();
    // Declared outside the callback, which takes them by reference and runs only later, from the
    // event loop.
    std::optional<StoreRecovery> shown;
    QString revealed;
    bootstrap.presentStoreRecoveryIfNeeded([&](const StoreRecovery& recovery) {
        shown = recovery;
        // The first function takes the place of the dialog and returns the index of the pressed
        // button. 0 is the reveal button, so the second function receives the folder.
        StoreRecoveryAlert::show(
            recovery, [](const StoreRecoveryAlert&) { return 0; }, [&](const QString& folder) { revealed = folder; });
    });
    EXPECT_FALSE(shown); // runs after the start-up sequence
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown);
    EXPECT_EQ(revealed, *shown->keptFilesAt);

    // A different group folder without a damaged store opens normally. No recovery is recorded, so
    // nothing is queued.
    StoreBootstrap healthy(environment(dir.file(QStringLiteral("other")), support()));
    healthy.sharedModelContainer();
    bool called = false;
    healthy.presentStoreRecoveryIfNeeded([&](const StoreRecovery&) { called = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

// Read before the store opens (the settings come first): it neither creates
// nor changes a file, and a store it cannot read counts as holding items.
TEST_F(StoreBootstrapTest, WhetherTheHistoryHoldsItemsIsReadWithoutTouchingTheStore)
{
    const StoreBootstrap probe(standard());
    EXPECT_FALSE(probe.historyHoldsItems());
    EXPECT_FALSE(QFileInfo::exists(storeFile())) << "nothing is created";
    // A store that exists but is empty must answer like a missing one.
    makeStoreWithItems(0);
    EXPECT_FALSE(probe.historyHoldsItems());
    makeStoreWithItems(3);
    // Taken after the items are written and before the question, so a difference below could only
    // come from the reading.
    const QByteArray before = contents(storeFile());
    EXPECT_TRUE(probe.historyHoldsItems());
    EXPECT_EQ(contents(storeFile()), before);
    writeFile(storeFile(), "no database at all");
    EXPECT_TRUE(probe.historyHoldsItems());
}
