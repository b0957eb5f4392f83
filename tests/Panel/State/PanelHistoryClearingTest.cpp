/*
 * Runs the history clearing against a real SQLite file and checks the result in the file, in the
 * panel state and in the highlight cache. A test stores items, shows the history, clears a column
 * or the whole history, and then looks up what is left. A clear ends with work on the database
 * actor, so the fixture waits for the actor whenever clearFinished arrives, and the checks that
 * follow see the finished file. Further tests cover pins not yet written, a save that fails, and
 * which items a column clear applies to.
 */
#include "Model/ClipboardDatabaseActor.h"
#include "Panel/State/Actions/PanelColumnCallbacks.h"
#include "Panel/State/Actions/PanelHistoryClearing.h"
#include "Panel/State/Actions/PanelPinToggle.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/State/Selection/TabSelectionState.h"
#include "PanelStoreFixture.h"
#include "Platform/Highlighter/AttributedText.h"
#include "Recognition/Highlight/HighlightCacheService.h"
#include "Recognition/Links/LinkMetadataService.h"
#include "support/ExpectLog.h"

#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;

class PanelHistoryClearingTest : public PanelStoreTest {
protected:
    PanelHistoryClearingTest()
        : clearing(*state, context(), highlights, LinkMetadataService::shared(), currentMonitor())
    {
        // Each clear ends with a compaction on the database actor: the test
        // reads the file once it is done.
        QObject::connect(&clearing, &PanelHistoryClearing::clearFinished, &clearing, [this] { waitForActor(); });
    }

    // The actor runs one job after another: once this one ran, so did
    // everything asked of it before.
    void waitForActor() { monitor->databaseActor().checkpointWAL().waitForFinished(); }

    // Counts rows over a second, read-only connection, so it sees what was committed and not what
    // the context merely holds. The default condition "1" is true for every row. A query that
    // yields no row gives -1, so a failure cannot pass for an empty table. The condition goes into
    // the SQL as it stands, so pass fixed text.
    int countInFile(const char* where = "1")
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(storePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql = QByteArray("SELECT count(*) FROM ClipboardItem WHERE ") + where;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }

    // The highlighted lines the clears drop.
    HighlightCacheService highlights;
    // Must stay below highlights: members are built in declaration order, and the constructor
    // hands that cache to this object.
    PanelHistoryClearing clearing;
};

TEST_F(PanelHistoryClearingTest, ClearingAColumnDeletesItsUnpinnedItemsFromTheFileAtOnce)
{
    auto pinned = stored(QStringLiteral("pinned"), true);
    auto first = stored(QStringLiteral("first"));
    auto second = stored(QStringLiteral("second"));
    showHistory();

    // The list passed in includes the pinned item, so leaving it out is up to the clear, not to
    // the caller.
    clearing.clearColumn(ColumnTitles::text, column(ColumnTitles::text));
    EXPECT_TRUE(state->pendingDeletionIds().contains(first->id()));
    EXPECT_FALSE(state->pendingDeletionIds().contains(pinned->id()));
    EXPECT_EQ(column(ColumnTitles::text), ClipboardItemList{pinned});
    // Saved by the clear itself, not left for some later save.
    EXPECT_FALSE(inFile(first->id()));
    EXPECT_FALSE(inFile(second->id()));
    EXPECT_TRUE(inFile(pinned->id()));
}

TEST_F(PanelHistoryClearingTest, ClearingAColumnAlsoDeletesTheCopiesFoldedIntoItsItems)
{
    // Four items with the same files fold into one shown entry, so the list given to the clear
    // lacks the older copies. The clear has to find them itself and still spare the pinned one.
    const QStringList files{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    auto oldest = storedFiles(files);
    auto pinnedCopy = storedFiles(files, true);
    auto older = storedFiles(files);
    auto newest = storedFiles(files);
    showHistory();
    ASSERT_FALSE(holds(column(ColumnTitles::files), older)) << "folded behind the newest";

    clearing.clearColumn(ColumnTitles::files, column(ColumnTitles::files));
    for (const auto& gone : {oldest, older, newest})
        EXPECT_FALSE(inFile(gone->id()));
    EXPECT_TRUE(inFile(pinnedCopy->id()));
}

TEST_F(PanelHistoryClearingTest, TheFileIsCompactedAfterTheDeletionsAreInIt)
{
    const QString bulky(3000, QLatin1Char('x'));
    // About 600,000 characters of text spread the rows over many pages, so deleting them leaves
    // plenty of free pages for the compaction to remove.
    for (int i = 0; i < 200; ++i)
        stored(bulky + QString::number(i));
    showHistory();
    clearing.clearColumn(ColumnTitles::text, column(ColumnTitles::text));
    EXPECT_EQ(countInFile(), 0);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(storePath()).constData(), &db);
    sqlite3_stmt* statement = nullptr;
    // SQLite reports here how many pages of the file are unused. A compaction that ran before the
    // deletions were committed would leave their pages on this list, so 0 also proves the order.
    sqlite3_prepare_v2(db, "PRAGMA freelist_count", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 0) << "the pages the deletions freed were compacted away";
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(PanelHistoryClearingTest, ClearingTheHistoryEmptiesTheSearchAndDeletesEveryUnpinnedItemOfTheStore)
{
    // The limit of 2 and the search for "apple" each hide part of the five stored items. The clear
    // must reach past both, leaving just the pinned one.
    settings->setHistoryLimit(2);
    stored(QStringLiteral("pinned one"), true);
    for (const char* text : {"apple", "banana", "cherry", "date"})
        stored(QString::fromLatin1(text));
    showHistory();
    state->searchState().setText(QStringLiteral("apple"));

    clearing.confirmClearHistory();
    EXPECT_TRUE(state->searchState().text().isEmpty());
    EXPECT_EQ(countInFile(), 1) << "beyond the History column's limit and the search's matches too";
    EXPECT_EQ(countInFile("isPinned = 1"), 1);
    // The file is checked before this point and the shown items after it, because the query and
    // the columns catch up with the store later.
    settle();
    EXPECT_EQ(query->items().size(), 1u);
    EXPECT_EQ(column(ColumnTitles::text).size(), 1u) << "the columns follow the saved store";
}

TEST_F(PanelHistoryClearingTest, AClearKeepsAnItemPinnedAMomentAgo)
{
    // Holds the clear as a function, so the same sequence of pin, clear and commit runs against
    // both ways of clearing.
    struct Case {
        const char* name;
        std::function<void()> clear;
    };
    const Case cases[] = {
        {"column", [this] { clearing.clearColumn(ColumnTitles::text, column(ColumnTitles::text)); }},
        {"history", [this] { clearing.clearHistory(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto justPinned = stored(QStringLiteral("just pinned"));
        auto other = stored(QStringLiteral("other"));
        showHistory();
        PanelPinToggle pins(*state, context(), clock, currentMonitor());
        pins.togglePin(justPinned);
        // Runs before commitDelay has passed, so the new pin is not in the file yet. A clear that
        // went by the stored pin flag alone would delete the item.
        c.clear();
        EXPECT_TRUE(inFile(justPinned->id())) << "the alert promises that pinned items are preserved";
        EXPECT_FALSE(inFile(other->id()));
        clock.advance(PanelPinToggle::commitDelay);
        // Stops the test if the item is gone, since the next line dereferences the lookup.
        ASSERT_TRUE(inFile(justPinned->id()));
        EXPECT_TRUE(inFile(justPinned->id())->isPinned());
        settle();
    }
}

TEST_F(PanelHistoryClearingTest, AnItemWhoseUnpinIsNotStoredYetIsKept)
{
    auto item = stored(QStringLiteral("being unpinned"), true);
    showHistory();
    PanelPinToggle pins(*state, context(), clock, currentMonitor());
    // The reverse of the pending pin: the file still says pinned while the panel already shows it
    // as unpinned. Until the change is stored, the item counts as pinned for a clear.
    pins.togglePin(item);
    clearing.clearHistory();
    EXPECT_TRUE(inFile(item->id()));
}

TEST_F(PanelHistoryClearingTest, AFailedSaveIsShownAndTakesTheDeletionsBack)
{
    auto pinned = stored(QStringLiteral("pinned"), true);
    auto kept = stored(QStringLiteral("kept"));
    showHistory();
    QSignalSpy finished(&clearing, &PanelHistoryClearing::clearFinished);
    {
        // The lock lasts as long as these braces, so the save inside the clear fails while the
        // later save of another item can go through.
        WriteLock lock(storePath());
        ASSERT_TRUE(lock.locked);
        ExpectLog logged(QStringLiteral("the history could not be cleared"));
        clearing.clearColumn(ColumnTitles::text, column(ColumnTitles::text));
    }
    // Needs exactly one signal before front() is read; its first argument tells whether the clear
    // succeeded.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.front().at(0).toBool());
    EXPECT_EQ(state->toastMessage(), PanelHistoryClearing::failureMessage());
    // The failure has to be undone in several places: the pending mark goes, the column shows the
    // item again, and the item itself stays live so that a later save does not carry the deletion
    // out.
    EXPECT_FALSE(state->pendingDeletionIds().contains(kept->id()));
    EXPECT_TRUE(holds(column(ColumnTitles::text), kept)) << "shown again, not as if cleared";
    // A later save, of anything, does not delete it behind the user's back.
    stored(QStringLiteral("a later copy"));
    EXPECT_TRUE(inFile(kept->id()));
    EXPECT_TRUE(kept->isLive());
}

TEST_F(PanelHistoryClearingTest, AColumnIsClearedAsItIsShownNowNotAsItWasBuilt)
{
    auto apple = stored(QStringLiteral("apple pie"));
    auto banana = stored(QStringLiteral("banana"));
    showHistory();
    // Taken before the search, so it holds both apple and banana and is out of date by the time of
    // the clear.
    const ClipboardItemList captured = column(ColumnTitles::text);
    PanelColumnCallbacks::Hooks hooks;
    hooks.clearColumn = [this](const QString& title, const ClipboardItemList& items) { clearing.clearColumn(title, items); };
    PanelColumnCallbacks callbacks(*state, clock, state->hoverMarkerStore(), hooks);

    state->searchState().setText(QStringLiteral("apple"));
    // Recomputes the shown categories by hand so that the text column now holds just the match.
    // The callback receives the old list but has to clear by this one.
    state->setCachedCategories(state->computeCategories());
    callbacks.clearShownColumn(ColumnTitles::text, captured);
    EXPECT_FALSE(inFile(apple->id()));
    EXPECT_TRUE(inFile(banana->id())) << "the search hid it from the column";

    // A column no longer shown is cleared as captured.
    callbacks.clearShownColumn(QStringLiteral("Gone"), {banana});
    EXPECT_FALSE(inFile(banana->id()));
}

TEST_F(PanelHistoryClearingTest, ClearsDropTheHighlightedLinesOfWhatTheyDelete)
{
    // Fixes the other parts of the key, so the cached lines differ by item id alone.
    const auto line = [](const QUuid& id) {
        return HighlightCacheService::CacheKey{id, 0, false, QStringLiteral("theme"), HighlightContext::preview};
    };
    auto pinned = stored(QStringLiteral("pinned"), true);
    auto loose = stored(QStringLiteral("loose"));
    auto link = ClipboardItem::create(ClipboardItemType::link);
    link->setTextContent(QStringLiteral("https://example.com"));
    context().insert(link);
    ASSERT_TRUE(context().save());
    showHistory();
    for (const auto& item : {pinned, loose, link})
        highlights.storeInMemory(line(item->id()), AttributedText::plain(QStringLiteral("x")));

    // Just the lines of deleted items go: the pinned item stays in this column and the link
    // belongs to another.
    clearing.clearColumn(ColumnTitles::text, column(ColumnTitles::text));
    EXPECT_FALSE(highlights.memoryLine(line(loose->id())));
    EXPECT_TRUE(highlights.memoryLine(line(pinned->id())));
    EXPECT_TRUE(highlights.memoryLine(line(link->id()))) << "another column's item";

    clearing.clearHistory();
    // Unlike the column clear, this one empties the cache entirely, including the line of the
    // pinned item.
    EXPECT_EQ(highlights.memoryLineCount(), 0);
}

TEST_F(PanelHistoryClearingTest, TheClearColumnConfirmationClearsTheTargetTab)
{
    auto text = stored(QStringLiteral("words"));
    auto link = ClipboardItem::create(ClipboardItemType::link);
    link->setTextContent(QStringLiteral("https://example.com"));
    context().insert(link);
    ASSERT_TRUE(context().save());
    showHistory();
    state->setModeFlags(false, true);
    state->tabSelection().setSelectedCategory(ColumnTitles::links);
    // The clear takes two steps. The request notes the selected tab as the target, and
    // confirmClearColumn takes no argument, so the target must be set before it is called.
    state->requestClearSelectedTab();
    ASSERT_EQ(state->clearColumnTarget(), ColumnTitles::links);
    clearing.confirmClearColumn();
    EXPECT_FALSE(inFile(link->id()));
    EXPECT_TRUE(inFile(text->id()));
}

} // namespace
