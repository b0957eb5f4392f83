#pragma once

#include "Platform/Store/EntityDescription.h"
#include "Platform/Store/PersistentModel.h"
#include "Platform/Store/Predicate.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Store/StoreSql.h"

#include <QObject>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class ObjectStore;
class QJsonArray;
struct sqlite3;
struct sqlite3_stmt;

// A working set of objects over one ObjectStore, with its own SQLite
// connection. Used on one thread only (the thread that created it).
// Inserts, deletions and changes stay pending until save(). Fetches see the
// store plus this context's pending changes. An object is registered once
// per context: fetching the same row twice gives the same object.
class ModelContext : public QObject {
    Q_OBJECT
public:
    explicit ModelContext(std::shared_ptr<ObjectStore> store);
    ~ModelContext() override;

    // Whether the context's connection opened.
    bool isValid() const { return db_ != nullptr; }
    ObjectStore& store() const { return *store_; }

    void insert(const std::shared_ptr<PersistentModel>& object);
    // Deletes the object; references to it are cleared (nullify rule).
    void remove(const std::shared_ptr<PersistentModel>& object);
    // Takes back a deletion not saved yet (after a failed save), so that a
    // later save does not apply it. References it cleared stay cleared.
    void restore(const std::shared_ptr<PersistentModel>& object);
    bool hasChanges() const;
    // Writes all pending changes in one transaction; false (and lastError())
    // on failure, with the changes still pending.
    bool save();

    std::optional<std::vector<std::shared_ptr<PersistentModel>>> fetch(
        const EntityDescription& entity, const FetchDescriptor& descriptor = {});
    std::optional<int> count(const EntityDescription& entity, const FetchDescriptor& descriptor = {});
    // The object with this persistent identifier, or nullptr.
    std::shared_ptr<PersistentModel> model(const EntityDescription& entity, qint64 persistentIdentifier);

    // Matching rows as values only, without making objects: for each, its
    // persistent identifier and the values of descriptor.propertiesToFetch
    // in that order. For housekeeping over many rows.
    struct Row {
        qint64 persistentIdentifier = 0;
        std::vector<QVariant> values;
    };
    std::optional<std::vector<Row>> fetchRows(const EntityDescription& entity, const FetchDescriptor& descriptor);
    // Deletes the objects with these identifiers, made into objects or not.
    void remove(const EntityDescription& entity, const std::vector<qint64>& persistentIdentifiers);
    // Takes back those deletions while they are not saved (after a failed
    // save). References they cleared stay cleared.
    void restore(const EntityDescription& entity, const std::vector<qint64>& persistentIdentifiers);

    template <typename T> std::optional<std::vector<std::shared_ptr<T>>> fetch(const FetchDescriptor& descriptor = {})
    {
        auto objects = fetch(T::entityDescription(), descriptor);
        if (!objects)
            return std::nullopt;
        std::vector<std::shared_ptr<T>> result;
        result.reserve(objects->size());
        for (auto& object : *objects)
            result.push_back(std::static_pointer_cast<T>(object));
        return result;
    }
    template <typename T> std::optional<int> count(const FetchDescriptor& descriptor = {})
    {
        return count(T::entityDescription(), descriptor);
    }
    template <typename T> std::shared_ptr<T> model(qint64 persistentIdentifier)
    {
        return std::static_pointer_cast<T>(model(T::entityDescription(), persistentIdentifier));
    }

    const std::optional<StoreError>& lastError() const { return lastError_; }

signals:
    // An attribute of a registered object was set.
    void attributeChanged(PersistentModel* object, int attribute);
    void didSave();

private:
    friend class ObjectStore;
    friend class PersistentModel;
    ModelContext(ObjectStore* store);

    sqlite3_stmt* statement(const QString& sql);
    // head + " WHERE " clause + tail, prepared with the clause's values bound;
    // position is the next parameter to bind. Null when it cannot be prepared.
    sqlite3_stmt* query(const QString& head, const StoreSql::WhereClause& clause, const QString& tail, int& position);
    bool execute(const QString& sql);
    StoreError sqliteError(int storeCode, const QString& what) const;

    std::shared_ptr<PersistentModel> materialise(
        const EntityDescription& entity, sqlite3_stmt* row, const std::vector<int>& columns);
    void fillSlot(PersistentModel& object, int attribute, sqlite3_stmt* row, int column);
    // Reads the attributes a partial fetch left out.
    void fulfilFault(PersistentModel& object);
    std::optional<std::vector<std::shared_ptr<PersistentModel>>> fetchFromStore(
        const EntityDescription& entity, const FetchDescriptor& descriptor, bool window);
    std::optional<std::vector<std::shared_ptr<PersistentModel>>> fetchWholeObjects(
        const EntityDescription& entity, const FetchDescriptor& descriptor, bool window);
    // SELECT selectList FROM the entity's table with the descriptor's
    // predicate, order and (when window) limit and offset, bound.
    sqlite3_stmt* prepareFetch(
        const EntityDescription& entity, const FetchDescriptor& descriptor, bool window, const QString& selectList);
    // Resets the statement; false (and lastError) unless the steps ended in SQLITE_DONE.
    bool finishFetch(sqlite3_stmt* prepared, int code);
    // Every column of one row, by its persistent identifier, bound.
    sqlite3_stmt* wholeRow(const EntityDescription& entity, qint64 rowId);
    // Makes the objects of these rows (a JSON array of identifiers), in one statement.
    bool readWholeRows(const EntityDescription& entity, const QJsonArray& rowIds,
        std::unordered_map<qint64, std::shared_ptr<PersistentModel>>& objects);
    std::vector<std::shared_ptr<PersistentModel>> pendingObjects(const EntityDescription& entity) const;
    bool hasPendingChanges(const EntityDescription& entity) const;
    std::vector<std::shared_ptr<PersistentModel>> referencing(const PersistentModel& target, int inverseAttribute);
    void didSet(PersistentModel& object, int attribute);
    struct SaveStage;
    bool writePending(SaveStage& stage);
    bool writeInserts(SaveStage& stage);
    bool writeUpdates(SaveStage& stage);
    bool writeDeletes(SaveStage& stage);
    bool bindColumn(sqlite3_stmt* statement, int position, PersistentModel& object, int attribute, SaveStage& stage);
    bool step(sqlite3_stmt* statement);
    void nullifyReferencesTo(const PersistentModel& target);
    void detachAll();

    std::shared_ptr<ObjectStore> keepAlive_;
    ObjectStore* store_;
    sqlite3* db_ = nullptr;
    std::unordered_map<QString, sqlite3_stmt*> statements_;
    std::unordered_map<qint64, std::weak_ptr<PersistentModel>> registered_;
    std::vector<std::shared_ptr<PersistentModel>> inserted_;
    std::vector<std::shared_ptr<PersistentModel>> changed_;
    std::vector<std::shared_ptr<PersistentModel>> deleted_;
    // Rows deleted without an object of this context.
    std::unordered_map<const EntityDescription*, std::vector<qint64>> deletedRows_;
    // Objects that may hold a reference, for the nullify rule.
    std::unordered_map<const PersistentModel*, std::weak_ptr<PersistentModel>> referrers_;
    std::optional<StoreError> lastError_;
};
