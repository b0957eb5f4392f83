#pragma once

#include "Platform/Core/SerialExecutor.h"

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QUuid>

#include <chrono>
#include <memory>

class ModelContext;
class ObjectStore;

// The history's housekeeping off the main thread: pruning by limit and by
// age (pins are never pruned), deleting by id, the pinned-text look-up, and
// the SQLite file's checkpoint and vacuum. Runs on its own executor with its
// own context (and connection); the main context sees deletions once saved.
// Every operation returns a future; continue on the main thread with
// .then(context, ...).
class ClipboardDatabaseActor {
public:
    explicit ClipboardDatabaseActor(std::shared_ptr<ObjectStore> modelContainer);
    ~ClipboardDatabaseActor();

    ClipboardDatabaseActor(const ClipboardDatabaseActor&) = delete;
    ClipboardDatabaseActor& operator=(const ClipboardDatabaseActor&) = delete;

    // A limit below 1 is taken as 1.
    QFuture<void> enforceHistoryLimit(qint64 limit);
    // False when the store could not be read or saved; true also when no item has the id.
    QFuture<bool> deleteItem(const QUuid& id);
    QFuture<bool> hasPinnedText(const QString& text);
    // What a pass of deleteExpiredItems did and left.
    struct ExpiryPass {
        // Every unpinned item has just expired.
        bool emptiedHistory = false;
        // False when the store could not be read or saved: then nothing is
        // known of what is left.
        bool complete = false;
        // When the oldest unpinned item left was copied (invalid when none
        // is left): nothing expires before it is older than the age limit.
        QDateTime oldestUnpinned;
    };
    // Deletes the unpinned items copied before expiryCutoff(maximumAge).
    QFuture<ExpiryPass> deleteExpiredItems(std::chrono::duration<double> maximumAge);
    // The shared clock's now less the age limit; an item copied exactly then stays.
    static QDateTime expiryCutoff(std::chrono::duration<double> maximumAge);
    QFuture<void> checkpointWAL();
    QFuture<void> vacuumStore();

    // Bytes a file, and its free pages, must exceed before a vacuum runs by itself.
    static constexpr qint64 vacuumThreshold = 5242880;
    // How long a checkpoint waits for a write of another connection to end.
    static constexpr std::chrono::milliseconds checkpointWait{2000};

private:
    ModelContext& modelContext();
    void enforceHistoryLimitNow(qint64 limit);
    bool deleteItemNow(const QUuid& id);
    bool hasPinnedTextNow(const QString& text);
    ExpiryPass deleteExpiredItemsNow(std::chrono::duration<double> maximumAge);
    // waitMs: how long the statement may wait for another connection's write
    // (0: it gives way at once and says so).
    void runMaintenance(const char* statement, const QString& failurePrefix, std::chrono::milliseconds busyWait = {});
    void vacuumIfNeeded();

    std::shared_ptr<ObjectStore> modelContainer_;
    std::unique_ptr<ModelContext> modelContext_; // created and used on the executor only
    SerialExecutor modelExecutor_; // last: stops first, before the context goes
};
