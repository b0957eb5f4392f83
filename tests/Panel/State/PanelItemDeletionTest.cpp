#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/HistoryQuery.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/PanelItemDeletion.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/ExpectLog.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <QSignalSpy>
#include <sqlite3.h>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The delete action against a history store in a file, with the capture
// engine's database actor doing the store work.
class PanelItemDeletionTest : public ::testing::Test {
protected:
    PanelItemDeletionTest()
    {
        UserDefaults::setStandardFilePath(dir.file(QStringLiteral("standard.json")));
        defaults = std::make_unique<UserDefaults>(dir.file(QStringLiteral("settings.json")));
        settings = std::make_unique<AppSettings>(*defaults, AppSettings::Services{});
        AppSettings::setShared(settings.get());
        StoreConfiguration configuration;
        configuration.name = QStringLiteral("default.store");
        configuration.filePath = dir.file(QStringLiteral("default.store"));
        store = ObjectStore::open({&ClipboardItem::entityDescription()}, configuration);
        monitor = std::make_unique<ClipboardMonitor>(store);
        query = std::make_unique<HistoryQuery>(store->mainContext());
        state = std::make_unique<ClipboardPanelViewState>(controller, *query);
        deletion = std::make_unique<PanelItemDeletion>(*state);
    }

    ~PanelItemDeletionTest() override
    {
        deletion.reset();
        state.reset();
        query.reset();
        monitor.reset();
        AppSettings::setShared(nullptr);
    }

    std::shared_ptr<ClipboardItem> stored(const QString& text)
    {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(text);
        store->mainContext().insert(item);
        EXPECT_TRUE(store->mainContext().save());
        return item;
    }

    bool inStore(const QUuid& id)
    {
        const auto items = store->mainContext().fetch<ClipboardItem>();
        return items && std::any_of(items->begin(), items->end(), [&](const auto& item) { return item->id() == id; });
    }

    // Runs the store deletion and waits for its end.
    bool waitForStoreDeletion()
    {
        QSignalSpy finished(deletion.get(), &PanelItemDeletion::storeDeletionFinished);
        clock.advance(PanelItemDeletion::storeDelay);
        if (finished.isEmpty() && !finished.wait(5000))
            return false;
        return finished.front().at(1).toBool();
    }

    TempDir dir;
    FakeClock clock;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
    std::shared_ptr<ObjectStore> store;
    std::unique_ptr<ClipboardMonitor> monitor;
    PanelController controller{nullptr};
    std::unique_ptr<HistoryQuery> query;
    std::unique_ptr<ClipboardPanelViewState> state;
    std::unique_ptr<PanelItemDeletion> deletion;
};

TEST_F(PanelItemDeletionTest, TheItemIsHiddenAtOnceAndLeavesTheStoreAfterTheDelay)
{
    auto item = stored(QStringLiteral("going"));
    deletion->deleteItem(item);
    EXPECT_TRUE(state->pendingDeletionIds().contains(item->id()));
    EXPECT_TRUE(monitor->deletingIds().contains(item->id()));
    clock.advance(PanelItemDeletion::storeDelay - 1ms);
    EXPECT_TRUE(inStore(item->id()));
    EXPECT_TRUE(waitForStoreDeletion());
    EXPECT_FALSE(inStore(item->id()));
}

TEST_F(PanelItemDeletionTest, ShowingThePanelKeepsTheIdsOfDeletionsStillWaitingForTheStore)
{
    auto item = stored(QStringLiteral("going"));
    deletion->deleteItem(item);
    deletion->forgetFinishedDeletions();
    EXPECT_TRUE(state->pendingDeletionIds().contains(item->id()));
    EXPECT_TRUE(monitor->deletingIds().contains(item->id())) << "a copy must not merge into it meanwhile";
    EXPECT_TRUE(waitForStoreDeletion());
    deletion->forgetFinishedDeletions();
    EXPECT_TRUE(state->pendingDeletionIds().isEmpty());
    EXPECT_TRUE(monitor->deletingIds().isEmpty());
}

TEST_F(PanelItemDeletionTest, AFailedStoreDeletionShowsTheItemAgainAtOnce)
{
    auto item = stored(QStringLiteral("kept"));
    deletion->deleteItem(item);
    // Another program holds the write lock: the actor's save fails.
    ExpectLog shownAgain(QStringLiteral("could not be deleted from the history"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.file(QStringLiteral("default.store"))).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QSignalSpy finished(deletion.get(), &PanelItemDeletion::storeDeletionFinished);
    clock.advance(PanelItemDeletion::storeDelay);
    ASSERT_TRUE(finished.wait(30000));
    const bool deleted = finished.front().at(1).toBool();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(state->pendingDeletionIds().contains(item->id()));
    EXPECT_FALSE(monitor->deletingIds().contains(item->id()));
    EXPECT_TRUE(inStore(item->id()));
}

} // namespace
