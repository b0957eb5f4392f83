#pragma once

#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Model/FileAvailabilityService.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Items/HistoryQuery.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Layout/PanelLayoutReactions.h"
#include "Panel/State/Staging/BeforeWaitScheduler.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

// The panel's actions against a history store in a file: the capture engine
// with its database actor, the live history query, the view state and its
// reactions, all over the store's main context as in the program.
class PanelStoreTest : public ::testing::Test {
protected:
    PanelStoreTest()
    {
        UserDefaults::setStandardFilePath(dir.file(QStringLiteral("standard.json")));
        defaults = std::make_unique<UserDefaults>(dir.file(QStringLiteral("settings.json")));
        settings = std::make_unique<AppSettings>(*defaults, AppSettings::Services{});
        AppSettings::setShared(settings.get());
        StoreConfiguration configuration;
        configuration.name = QStringLiteral("default.store");
        configuration.filePath = storePath();
        store = ObjectStore::open({&ClipboardItem::entityDescription()}, configuration);
        monitor = std::make_unique<ClipboardMonitor>(store);
        query = std::make_unique<HistoryQuery>(context());
        state = std::make_unique<ClipboardPanelViewState>(controller, *query, *settings, FileAvailabilityService::shared());
        reactions = std::make_unique<PanelLayoutReactions>(*state, clock, deadlines, beforeWait);
    }

    ~PanelStoreTest() override
    {
        reactions.reset();
        state.reset();
        query.reset();
        monitor.reset();
        AppSettings::setShared(nullptr);
    }

    QString storePath() const { return dir.file(QStringLiteral("default.store")); }
    ModelContext& context() { return store->mainContext(); }

    // A saved text item, one second newer than the one stored before it.
    std::shared_ptr<ClipboardItem> stored(const QString& text, bool pinned = false)
    {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(text);
        item->setTimestamp(clock.now().addSecs(++storedCount_ - 1000));
        if (pinned) {
            item->setIsPinned(true);
            item->setPinnedTimestamp(item->timestamp());
        }
        context().insert(item);
        EXPECT_TRUE(context().save());
        return item;
    }

    // A saved file item over files made in the test's folder; two or more
    // files make a multi-file item, whose older copies fold behind it.
    std::shared_ptr<ClipboardItem> storedFiles(const QStringList& names, bool pinned = false)
    {
        QStringList paths;
        for (const QString& name : names) {
            QFile file(dir.file(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            paths << file.fileName();
        }
        auto item = ClipboardItem::create(ClipboardItemType::file);
        item->setFileURLString(QUrl::fromLocalFile(paths.value(0)).toString());
        QStringList more;
        for (qsizetype i = 1; i < paths.size(); ++i)
            more << QUrl::fromLocalFile(paths.at(i)).toString();
        item->setAdditionalFileURLStrings(more);
        item->setTimestamp(clock.now().addSecs(++storedCount_ - 1000));
        if (pinned) {
            item->setIsPinned(true);
            item->setPinnedTimestamp(item->timestamp());
        }
        context().insert(item);
        EXPECT_TRUE(context().save());
        return item;
    }

    // The view takes the stored history in, as when the panel is first shown.
    void showHistory()
    {
        settle();
        state->rebuildCategories();
    }

    // The history query and the view's reactions catch up with a save.
    static void settle() { QCoreApplication::processEvents(); }

    // The item as the store file holds it, read through a connection of its
    // own: only what was saved.
    std::shared_ptr<ClipboardItem> inFile(const QUuid& id)
    {
        reader = std::make_unique<ModelContext>(store);
        FetchDescriptor byId;
        byId.predicate = Predicate::equal(ClipboardItem::Key::id, id);
        const auto items = reader->fetch<ClipboardItem>(byId);
        return items && !items->empty() ? items->front() : nullptr;
    }

    // The items of a column as the view shows it now; empty without one.
    ClipboardItemList column(const QString& title) const
    {
        for (const CategoryEntry& entry : state->cachedCategories().visible)
            if (entry.title == title)
                return entry.items;
        return {};
    }
    static bool holds(const ClipboardItemList& items, const std::shared_ptr<ClipboardItem>& item)
    {
        return std::find(items.begin(), items.end(), item) != items.end();
    }

    // Another program takes the store's write lock: saves fail once SQLite
    // has waited out its busy timeout.
    struct WriteLock {
        explicit WriteLock(const QString& path)
        {
            sqlite3_open(QFile::encodeName(path).constData(), &db);
            locked = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        ~WriteLock() { release(); }
        void release()
        {
            if (!db)
                return;
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            db = nullptr;
        }
        sqlite3* db = nullptr;
        bool locked = false;
    };

    TempDir dir;
    FakeClock clock;
    DispatcherBeforeWaitScheduler beforeWait;
    StagingDeadlines deadlines{clock, beforeWait};
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
    std::shared_ptr<ObjectStore> store;
    std::unique_ptr<ClipboardMonitor> monitor;
    // The capture engine as the panel's services hand it in.
    std::function<ClipboardMonitor*()> currentMonitor()
    {
        return [this] { return monitor.get(); };
    }
    PanelController controller{nullptr, clock, deadlines};
    std::unique_ptr<HistoryQuery> query;
    std::unique_ptr<ClipboardPanelViewState> state;
    std::unique_ptr<PanelLayoutReactions> reactions;
    std::unique_ptr<ModelContext> reader;

private:
    int storedCount_ = 0;
};
