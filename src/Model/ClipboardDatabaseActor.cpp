#include "Model/ClipboardDatabaseActor.h"

#include "Model/ClipboardItem.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Log.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

#include <sqlite3.h>

namespace {
using Key = ClipboardItem::Key;

// A connection of its own to the store file, read-write without create;
// nullptr when there is no file or it does not open.
sqlite3* openStoreFile(const ObjectStore& store)
{
    if (store.isInMemory() || store.configuration().filePath.isEmpty())
        return nullptr;
    sqlite3* db = nullptr;
    const int code =
        sqlite3_open_v2(QFile::encodeName(store.configuration().filePath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// An item without a pin flag is an unpinned one, as its object reads it.
Predicate isUnpinned()
{
    return Predicate::equal(Key::isPinned, false) || Predicate::isNull(Key::isPinned);
}

// The row of the oldest unpinned item with its timestamp; empty when there
// is no unpinned item.
std::optional<std::vector<ModelContext::Row>> oldestUnpinned(ModelContext& context)
{
    FetchDescriptor descriptor;
    descriptor.predicate = isUnpinned();
    descriptor.sortBy = {{Key::timestamp, true}};
    descriptor.limit = 1;
    descriptor.propertiesToFetch = {Key::timestamp};
    return context.fetchRows(ClipboardItem::entityDescription(), descriptor);
}

// Whether the row oldestUnpinned read shows that nothing has expired: there
// is no unpinned item, or the oldest was copied no sooner than the cut-off
// (an item exactly at the cut-off stays; one without a timestamp has expired).
bool nothingExpired(const std::vector<ModelContext::Row>& oldest, const QDateTime& cutoff)
{
    if (oldest.empty())
        return true;
    const QDateTime copied = oldest.front().values[0].toDateTime();
    return copied.isValid() && copied >= cutoff;
}

// The pass, told what is left when nothing left has expired.
void noteWhatIsLeft(ClipboardDatabaseActor::ExpiryPass& pass, const std::optional<std::vector<ModelContext::Row>>& oldest,
    const QDateTime& cutoff)
{
    if (!oldest || !nothingExpired(*oldest, cutoff))
        return;
    pass.complete = true;
    pass.oldestUnpinned = oldest->empty() ? QDateTime() : oldest->front().values[0].toDateTime();
}

std::optional<qint64> pragmaValue(sqlite3* db, const char* pragma)
{
    sqlite3_stmt* statement = nullptr;
    std::optional<qint64> value;
    if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}
} // namespace

ClipboardDatabaseActor::ClipboardDatabaseActor(std::shared_ptr<ObjectStore> modelContainer)
    : modelContainer_(std::move(modelContainer))
    , modelExecutor_(QStringLiteral("ClipboardDatabaseActor"))
{
}

ClipboardDatabaseActor::~ClipboardDatabaseActor()
{
    // The context is closed on the thread that made it, after the queued work.
    modelExecutor_.post([this] { modelContext_.reset(); });
}

ModelContext& ClipboardDatabaseActor::modelContext()
{
    if (!modelContext_)
        modelContext_ = std::make_unique<ModelContext>(modelContainer_);
    return *modelContext_;
}

QFuture<void> ClipboardDatabaseActor::enforceHistoryLimit(qint64 limit)
{
    return modelExecutor_.submit([this, limit] { enforceHistoryLimitNow(limit); });
}

QFuture<bool> ClipboardDatabaseActor::deleteItem(const QUuid& id)
{
    return modelExecutor_.submit([this, id] { return deleteItemNow(id); });
}

QFuture<bool> ClipboardDatabaseActor::hasPinnedText(const QString& text)
{
    return modelExecutor_.submit([this, text] { return hasPinnedTextNow(text); });
}

QFuture<ClipboardDatabaseActor::ExpiryPass> ClipboardDatabaseActor::deleteExpiredItems(
    std::chrono::duration<double> maximumAge)
{
    return modelExecutor_.submit([this, maximumAge] { return deleteExpiredItemsNow(maximumAge); });
}

QFuture<void> ClipboardDatabaseActor::checkpointWAL()
{
    // A save of the main context may be under way; it is short, so the
    // checkpoint waits for it rather than failing.
    return modelExecutor_.submit([this] {
        runMaintenance("PRAGMA wal_checkpoint(TRUNCATE)", QStringLiteral("[ClipboardDatabaseActor] WAL checkpoint failed ("),
            checkpointWait);
    });
}

QFuture<void> ClipboardDatabaseActor::vacuumStore()
{
    return modelExecutor_.submit(
        [this] { runMaintenance("VACUUM", QStringLiteral("[ClipboardDatabaseActor] VACUUM failed (")); });
}

void ClipboardDatabaseActor::enforceHistoryLimitNow(qint64 limit)
{
    // An edited setting below 1 must not empty the history.
    const int kept = static_cast<int>(std::clamp<qint64>(limit, 1, std::numeric_limits<int>::max()));
    // Every item after the newest `kept` ones; pins hold their places but stay.
    FetchDescriptor descriptor;
    descriptor.sortBy = {{Key::timestamp, false}};
    descriptor.offset = kept;
    descriptor.propertiesToFetch = {Key::isPinned};
    const auto surplus = modelContext().fetchRows(ClipboardItem::entityDescription(), descriptor);
    if (!surplus || surplus->empty())
        return;
    std::vector<qint64> deleted;
    for (const ModelContext::Row& row : *surplus)
        if (!row.values[0].toBool())
            deleted.push_back(row.persistentIdentifier);
    modelContext().remove(ClipboardItem::entityDescription(), deleted);
    modelContext().save();
    if (!deleted.empty())
        vacuumIfNeeded();
}

bool ClipboardDatabaseActor::deleteItemNow(const QUuid& id)
{
    FetchDescriptor descriptor;
    descriptor.predicate = Predicate::equal(Key::id, id);
    const auto items = modelContext().fetch<ClipboardItem>(descriptor);
    if (!items)
        return false;
    if (items->empty())
        return true;
    modelContext().remove(items->front());
    return modelContext().save();
}

bool ClipboardDatabaseActor::hasPinnedTextNow(const QString& text)
{
    FetchDescriptor descriptor;
    descriptor.predicate = Predicate::equal(Key::isPinned, true)
        && (Predicate::equal(Key::itemType, QStringLiteral("text"))
            || Predicate::equal(Key::itemType, QStringLiteral("code")))
        && Predicate::equal(Key::textContent, text);
    const auto count = modelContext().count<ClipboardItem>(descriptor);
    return count && *count > 0;
}

QDateTime ClipboardDatabaseActor::expiryCutoff(std::chrono::duration<double> maximumAge)
{
    const double seconds = maximumAge.count();
    const double milliseconds = std::isfinite(seconds) ? seconds * 1000.0 : 0.0;
    return Clock::shared().now().addMSecs(-static_cast<qint64>(std::clamp(milliseconds, -1e15, 1e15)));
}

// Each read goes over the timestamp index: while nothing has expired, a
// pass reads one row.
ClipboardDatabaseActor::ExpiryPass ClipboardDatabaseActor::deleteExpiredItemsNow(std::chrono::duration<double> maximumAge)
{
    const QDateTime cutoff = expiryCutoff(maximumAge);
    ExpiryPass pass;
    const auto oldest = oldestUnpinned(modelContext());
    if (!oldest || nothingExpired(*oldest, cutoff)) {
        noteWhatIsLeft(pass, oldest, cutoff);
        return pass;
    }
    FetchDescriptor expired;
    expired.predicate = isUnpinned() && (Predicate::isNull(Key::timestamp) || Predicate::less(Key::timestamp, cutoff));
    const auto rows = modelContext().fetchRows(ClipboardItem::entityDescription(), expired);
    const auto unpinned = rows ? modelContext().count<ClipboardItem>({.predicate = isUnpinned()}) : std::nullopt;
    if (!unpinned || rows->empty())
        return pass;
    std::vector<qint64> deleted;
    for (const ModelContext::Row& row : *rows)
        deleted.push_back(row.persistentIdentifier);
    pass.emptiedHistory = static_cast<int>(deleted.size()) == *unpinned;
    modelContext().remove(ClipboardItem::entityDescription(), deleted);
    const bool saved = modelContext().save();
    vacuumIfNeeded();
    if (saved)
        noteWhatIsLeft(pass, oldestUnpinned(modelContext()), cutoff);
    return pass;
}

void ClipboardDatabaseActor::runMaintenance(
    const char* statement, const QString& failurePrefix, std::chrono::milliseconds busyWait)
{
    sqlite3* db = openStoreFile(*modelContainer_);
    if (!db)
        return;
    sqlite3_busy_timeout(db, int(busyWait.count()));
    char* message = nullptr;
    const int code = sqlite3_exec(db, statement, nullptr, nullptr, &message);
    if (code != SQLITE_OK)
        Log::warning(failurePrefix + QString::number(code) + QStringLiteral("): ")
            + (message ? QString::fromUtf8(message) : QStringLiteral("unknown")));
    sqlite3_free(message);
    sqlite3_close(db);
}

void ClipboardDatabaseActor::vacuumIfNeeded()
{
    if (modelContainer_->isInMemory())
        return;
    const QFileInfo file(modelContainer_->configuration().filePath);
    if (!file.exists() || file.size() <= vacuumThreshold)
        return;
    sqlite3* db = openStoreFile(*modelContainer_);
    if (!db)
        return;
    const auto freePages = pragmaValue(db, "PRAGMA freelist_count");
    const auto pageSize = freePages ? pragmaValue(db, "PRAGMA page_size") : std::nullopt;
    sqlite3_close(db);
    if (!freePages || !pageSize || *freePages * *pageSize <= vacuumThreshold)
        return;
    runMaintenance("VACUUM", QStringLiteral("[ClipboardDatabaseActor] VACUUM failed ("));
}
