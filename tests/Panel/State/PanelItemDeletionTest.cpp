/*
 * Deletes an item in two steps and checks each: the id enters the pending and deleting sets
 * straight away, and the store loses the item only after storeDelay on a clock the tests advance
 * by hand. The store work reports its end through storeDeletionFinished, whose second argument
 * tells whether it succeeded. After a success forgetFinishedDeletions clears the ids; after a
 * failure they are gone without it, so the item shows again.
 */
#include "PanelStoreFixture.h"
#include "Recognition/Highlight/HighlightCacheService.h"

#include "Panel/State/Actions/PanelItemDeletion.h"
#include "support/ExpectLog.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The delete action against a history store in a file, with the capture
// engine's database actor doing the store work.
class PanelItemDeletionTest : public PanelStoreTest {
protected:
    PanelItemDeletionTest()
    {
        deletion = std::make_unique<PanelItemDeletion>(*state, clock, HighlightCacheService::shared(), currentMonitor());
    }
    ~PanelItemDeletionTest() override { deletion.reset(); }

    bool inStore(const QUuid& id)
    {
        // A fetch that fails also counts as the item not being there.
        const auto items = store->mainContext().fetch<ClipboardItem>();
        return items && std::any_of(items->begin(), items->end(), [&](const auto& item) { return item->id() == id; });
    }

    // Runs the store deletion and waits for its end.
    bool waitForStoreDeletion()
    {
        // The spy has to exist before the clock moves, because the signal may come during advance;
        // wait() sees only later emissions, so it runs just when nothing has arrived yet.
        QSignalSpy finished(deletion.get(), &PanelItemDeletion::storeDeletionFinished);
        clock.advance(PanelItemDeletion::storeDelay);
        if (finished.isEmpty() && !finished.wait(5000))
            return false;
        return finished.front().at(1).toBool();
    }

    std::unique_ptr<PanelItemDeletion> deletion;
};

TEST_F(PanelItemDeletionTest, TheItemIsHiddenAtOnceAndLeavesTheStoreAfterTheDelay)
{
    auto item = stored(QStringLiteral("going"));
    deletion->deleteItem(item);
    EXPECT_TRUE(state->pendingDeletionIds().contains(item->id()));
    EXPECT_TRUE(monitor->deletingIds().contains(item->id()));
    // One millisecond short of the delay nothing may have left the store; the helper then advances
    // a full delay more, which covers the missing one.
    clock.advance(PanelItemDeletion::storeDelay - 1ms);
    EXPECT_TRUE(inStore(item->id()));
    EXPECT_TRUE(waitForStoreDeletion());
    EXPECT_FALSE(inStore(item->id()));
}

TEST_F(PanelItemDeletionTest, ShowingThePanelKeepsTheIdsOfDeletionsStillWaitingForTheStore)
{
    auto item = stored(QStringLiteral("going"));
    deletion->deleteItem(item);
    // The store work has not run yet, so this call must leave both sets as they are; the same call
    // after the work empties them.
    deletion->forgetFinishedDeletions();
    EXPECT_TRUE(state->pendingDeletionIds().contains(item->id()));
    EXPECT_TRUE(monitor->deletingIds().contains(item->id())) << "a copy must not merge into it meanwhile";
    EXPECT_TRUE(waitForStoreDeletion());
    deletion->forgetFinishedDeletions();
    EXPECT_TRUE(state->pendingDeletionIds().isEmpty());
    EXPECT_TRUE(monitor->deletingIds().isEmpty());
}

TEST_F(PanelItemDeletionTest, AnItemGoneFromTheStoreStaysOutOfThePanelWhenItShowsAgain)
{
    auto kept = stored(QStringLiteral("kept"));
    auto item = stored(QStringLiteral("going"));
    showHistory();
    deletion->deleteItem(item);
    ASSERT_TRUE(waitForStoreDeletion());
    // The database actor saved on its own connection; the history query learns of it.
    const auto queried = [&] { return holds(query->items(), item); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !queried(); }, 5000));
    deletion->forgetFinishedDeletions(); // as the next show does
    state->rebuildCategories();
    EXPECT_FALSE(holds(column(ColumnTitles::history), item));
    EXPECT_TRUE(holds(column(ColumnTitles::history), kept));
}

TEST_F(PanelItemDeletionTest, AFailedStoreDeletionShowsTheItemAgainAtOnce)
{
    auto item = stored(QStringLiteral("kept"));
    deletion->deleteItem(item);
    // Another program holds the write lock: the actor's save fails.
    ExpectLog shownAgain(QStringLiteral("could not be deleted from the history"));
    // The item is already saved, so the lock taken here blocks only the deletion that the clock
    // sets off below.
    WriteLock lock(storePath());
    ASSERT_TRUE(lock.locked);
    QSignalSpy finished(deletion.get(), &PanelItemDeletion::storeDeletionFinished);
    clock.advance(PanelItemDeletion::storeDelay);
    ASSERT_TRUE(finished.wait(30000));
    const bool deleted = finished.front().at(1).toBool();
    lock.release();
    EXPECT_FALSE(deleted);
    // No forgetFinishedDeletions comes before this: the failure alone gives the id back.
    EXPECT_FALSE(state->pendingDeletionIds().contains(item->id()));
    EXPECT_FALSE(monitor->deletingIds().contains(item->id()));
    EXPECT_TRUE(inStore(item->id()));
}

} // namespace
