/*
 * Keeps the objects of one store connection and the changes that wait to be stored. A row that is
 * read becomes an object registered weakly by its row identifier, so reading it again gives the
 * same live object with its values kept. Inserting, setting and removing move objects between the
 * pending lists, which own them meanwhile. While an entity has pending work, fetches and counts
 * correct the store's rows in memory; otherwise SQL does all the filtering, sorting and windowing.
 * Statements are cached by SQL text and shared, so each use has to end with a reset.
 */
#include "Platform/Store/ModelContext.h"

#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/StoreSql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <unordered_set>

#include <sqlite3.h>

// The delegated constructor uses the store while the parameter still owns it; keepAlive_ then
// holds it for the context's lifetime. The raw-pointer constructor takes no ownership, so there
// the caller must keep the store alive.
ModelContext::ModelContext(std::shared_ptr<ObjectStore> store)
    : ModelContext(store.get())
{
    keepAlive_ = std::move(store);
}

ModelContext::ModelContext(ObjectStore* store)
    : store_(store)
{
    StoreError error;
    // A failed open leaves db_ null and its cause in lastError_. The fetching methods test db_
    // before they touch SQLite.
    db_ = store_->openConnection(&error);
    if (!db_)
        lastError_ = error;
}

ModelContext::~ModelContext()
{
    // Callers share ownership of the objects and may keep them longer than the context, so their
    // pointers back to it are cleared first. The statements are finalized before the connection
    // they belong to is closed.
    detachAll();
    for (auto& entry : statements_)
        sqlite3_finalize(entry.second);
    if (db_)
        sqlite3_close_v2(db_);
}

void ModelContext::detachAll()
{
    auto detach = [](PersistentModel& object) {
        object.context_ = nullptr;
        object.inserted_ = false;
        object.changed_ = false;
    };
    for (auto& entry : registered_)
        if (auto object = entry.second.lock())
            detach(*object);
    // insert() does not register an object, so new ones are reached only through these lists. An
    // object found in both places is detached twice, which changes nothing more.
    for (auto* list : {&inserted_, &changed_, &deleted_})
        for (auto& object : *list)
            detach(*object);
}

// position is the next parameter to bind and comes back advanced past the clause's values.
// Starting at 1 with two values it ends at 3, where prepareFetch() binds the limit.
sqlite3_stmt* ModelContext::query(
    const QString& head, const StoreSql::WhereClause& clause, const QString& tail, int& position)
{
    QString sql = head;
    if (!clause.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + clause.sql;
    sql += tail;
    sqlite3_stmt* prepared = statement(sql);
    if (!prepared)
        return nullptr;
    for (const auto& [type, value] : clause.values)
        StoreSql::bind(prepared, position++, type, value);
    return prepared;
}

// Hands out the one prepared statement for a text, rewound and with its bindings cleared. Two uses
// of the same text must therefore not overlap: asking for it again inside a step loop would
// restart that loop.
sqlite3_stmt* ModelContext::statement(const QString& sql)
{
    auto found = statements_.find(sql);
    if (found != statements_.end()) {
        sqlite3_reset(found->second);
        sqlite3_clear_bindings(found->second);
        return found->second;
    }
    sqlite3_stmt* prepared = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(
            db_, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &prepared, nullptr)
        != SQLITE_OK) {
        // A text that fails to prepare is not cached, so the next call tries it again.
        lastError_ = sqliteError(StoreError::FetchFailed, QStringLiteral("A statement could not be prepared."));
        sqlite3_finalize(prepared);
        return nullptr;
    }
    statements_.emplace(sql, prepared);
    return prepared;
}

bool ModelContext::execute(const QString& sql)
{
    sqlite3_stmt* prepared = statement(sql);
    return prepared && step(prepared);
}

// Runs a statement whose rows are of no interest: a first row counts as success just as completion
// does. The reset on both paths leaves the cached statement ready and ends its hold on the
// database.
bool ModelContext::step(sqlite3_stmt* prepared)
{
    const int code = sqlite3_step(prepared);
    if (code == SQLITE_DONE || code == SQLITE_ROW) {
        sqlite3_reset(prepared);
        return true;
    }
    lastError_ = sqliteError(StoreError::SaveFailed, QStringLiteral("A statement failed."));
    sqlite3_reset(prepared);
    return false;
}

// Wraps SQLite's latest error as the cause of a store error, so it has to be called before another
// SQLite call replaces that error. The mask keeps the primary code: 2067, a unique-constraint
// failure, becomes 19, the general constraint code.
StoreError ModelContext::sqliteError(int storeCode, const QString& what) const
{
    const int code = db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_CANTOPEN;
    StoreError cause{StoreError::sqliteDomain, code,
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code)), {}, {}};
    StoreError error{StoreError::storeDomain, storeCode, what, {}, {cause}};
    error.userInfo.insert(StoreError::sqliteCodeKey, code);
    return error;
}

void ModelContext::insert(const std::shared_ptr<PersistentModel>& object)
{
    if (!object || object->context_)
        return; // already here, or owned by another context
    // Set before the related objects are visited, so a cycle of references ends: an object met
    // again already has a context and is passed over.
    object->context_ = this;
    object->deleted_ = false;
    object->inserted_ = true;
    // Listed at once, because references set before the insert did not pass through this context,
    // and nullifyReferencesTo() searches only this list.
    referrers_[object.get()] = object;
    object->supportDirectory_ = store_->supportDirectory();
    inserted_.push_back(object);
    // Related objects join the context with it.
    for (const auto& target : std::as_const(object->targets_))
        if (target && !target->context_)
            insert(target);
}

void ModelContext::remove(const std::shared_ptr<PersistentModel>& object)
{
    if (!object || object->context_ != this || object->deleted_)
        return;
    // Marked first because nullifyReferencesTo() leaves deleted objects alone; an object that
    // refers to itself is then not changed on its way out.
    object->deleted_ = true;
    nullifyReferencesTo(*object);
    // An object that was never stored has no row to delete, so it just leaves the context and may
    // be inserted again later.
    if (object->inserted_) {
        std::erase(inserted_, object);
        object->inserted_ = false;
        object->context_ = nullptr;
        return;
    }
    // Only the place in changed_ is given up. The dirty flags stay, and restore() uses them to
    // tell whether changes were pending.
    if (object->changed_) {
        std::erase(changed_, object);
        object->changed_ = false;
    }
    deleted_.push_back(object);
}

// Takes back a remove() that still waits in deleted_. References to the object that remove()
// cleared stay cleared; the caller has to set them again if they are wanted.
void ModelContext::restore(const std::shared_ptr<PersistentModel>& object)
{
    if (!object || object->context_ != this || !object->deleted_)
        return;
    const auto pending = std::find(deleted_.begin(), deleted_.end(), object);
    if (pending == deleted_.end())
        return;
    deleted_.erase(pending);
    object->deleted_ = false;
    // Changes made before the deletion are pending again.
    if (std::find(object->dirty_.begin(), object->dirty_.end(), true) != object->dirty_.end()) {
        object->changed_ = true;
        changed_.push_back(object);
    }
}

// Clears the references to target held by objects in memory, as far as referrers_ lists them.
// Entries whose object has died are dropped on the way.
void ModelContext::nullifyReferencesTo(const PersistentModel& target)
{
    auto clear = [&](PersistentModel& object) {
        for (std::size_t i = 0; i < object.slots_.size(); ++i) {
            if (object.entity().attributes[i].type != AttributeType::Reference)
                continue;
            PersistentModel::Slot& slot = object.slots_[i];
            const auto current = object.target(static_cast<int>(i));
            // A reference can be a live object or, when target() gives none, just the row
            // identifier in the slot. Without the second test, a slot holding 7 would still point
            // at row 7 after that row's object was removed.
            const bool pointsAtTarget = current.get() == &target
                || (!current && target.rowId_ && slot.value.isValid() && slot.value.toLongLong() == *target.rowId_);
            if (pointsAtTarget && !object.deleted_)
                object.setReference(static_cast<int>(i), nullptr);
        }
    };
    for (auto it = referrers_.begin(); it != referrers_.end();) {
        if (auto object = it->second.lock()) {
            clear(*object);
            ++it;
        } else {
            it = referrers_.erase(it);
        }
    }
}

bool ModelContext::hasChanges() const
{
    return !inserted_.empty() || !changed_.empty() || !deleted_.empty() || !deletedRows_.empty();
}

// Notes a change and queues the object once, however many attributes are set. Inserted and deleted
// objects already sit in a list and only get the dirty flag. The signal is emitted in each of
// these cases.
void ModelContext::didSet(PersistentModel& object, int attribute)
{
    object.dirty_[attribute] = true;
    if (!object.inserted_ && !object.deleted_ && !object.changed_) {
        object.changed_ = true;
        changed_.push_back(object.shared_from_this());
    }
    if (object.entity().attributes[attribute].type == AttributeType::Reference)
        referrers_[&object] = object.weak_from_this();
    emit attributeChanged(&object, attribute);
}

void ModelContext::fillSlot(PersistentModel& object, int attribute, sqlite3_stmt* row, int column)
{
    const AttributeDescription& description = object.entity().attributes[attribute];
    PersistentModel::Slot& slot = object.slots_[attribute];
    slot.loaded = true;
    // For an external attribute the cell's storage type tells where the value is: text is the name
    // of its file, anything else is the value itself.
    if (description.external && sqlite3_column_type(row, column) == SQLITE_TEXT) {
        slot.value = QVariant();
        slot.loaded = false; // waits in its file
        object.fileNames_.insert(attribute, StoreSql::decode(row, column, AttributeType::Text).toString());
    } else if (description.external && description.type == AttributeType::Text) {
        // An external text kept in the row is read as bytes, since a text cell would be taken for
        // a file name. A null cell stays an invalid QVariant, distinct from an empty string.
        const QVariant bytes = StoreSql::decode(row, column, AttributeType::Bytes);
        slot.value = bytes.isValid() ? QVariant(QString::fromUtf8(bytes.toByteArray())) : QVariant();
    } else {
        // A reference is kept as a row identifier at first. Listing the object in referrers_ lets
        // a later removal of the target find and clear it.
        slot.value = StoreSql::decode(row, column, description.type);
        if (description.type == AttributeType::Reference && slot.value.isValid())
            referrers_[&object] = object.weak_from_this();
    }
}

// Returns the object for the row the statement stands on. A live registered object comes back
// untouched, unread slots included; otherwise a new one is made and filled. Column 0 must be the
// row identifier and column k + 1 the value of columns[k], so select lists have to keep that
// order.
std::shared_ptr<PersistentModel> ModelContext::materialise(
    const EntityDescription& entity, sqlite3_stmt* row, const std::vector<int>& columns)
{
    const qint64 rowId = sqlite3_column_int64(row, 0);
    auto found = registered_.find(rowId);
    if (found != registered_.end())
        if (auto existing = found->second.lock())
            return existing;
    std::shared_ptr<PersistentModel> object = entity.make();
    object->rowId_ = rowId;
    object->context_ = this;
    object->supportDirectory_ = store_->supportDirectory();
    // Compares addresses, not contents: a whole-row read passes the very vector that
    // StoreSql::columns() returns. With another vector all stored slots are first marked unread,
    // and the loop below then loads those that were selected.
    if (&columns != &StoreSql::columns(entity))
        for (int attribute : StoreSql::columns(entity))
            object->slots_[attribute].loaded = false; // a fault until read
    for (std::size_t k = 0; k < columns.size(); ++k)
        fillSlot(*object, columns[k], row, static_cast<int>(k) + 1);
    // Also replaces an entry whose object has died since the row was last read.
    registered_[rowId] = object;
    return object;
}

// Reads the row of a partly fetched object and fills the slots still missing. Without a connection
// or a row identifier nothing changes.
void ModelContext::fulfilFault(PersistentModel& object)
{
    if (!db_ || !object.rowId_)
        return;
    const EntityDescription& entity = object.entity();
    sqlite3_stmt* prepared = wholeRow(entity, *object.rowId_);
    if (!prepared)
        return;
    const bool found = sqlite3_step(prepared) == SQLITE_ROW;
    const std::vector<int>& columns = StoreSql::columns(entity);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        PersistentModel::Slot& slot = object.slots_[columns[k]];
        // A loaded slot may hold an unsaved change that the stored value must not overwrite. One
        // with a file name waits for its file, not for the row.
        if (slot.loaded || object.fileNames_.contains(columns[k]))
            continue;
        if (found) {
            fillSlot(object, columns[k], prepared, static_cast<int>(k) + 1);
        } else {
            // Marking the default as loaded keeps later accesses from querying for the missing row
            // again.
            slot.value = object.entity().attributes[columns[k]].defaultValue; // the row is gone
            slot.loaded = true;
        }
    }
    // The statement stopped on its row; without the reset it would keep a read open on the
    // database.
    sqlite3_reset(prepared);
}

sqlite3_stmt* ModelContext::prepareFetch(
    const EntityDescription& entity, const FetchDescriptor& descriptor, bool window, const QString& selectList)
{
    const StoreSql::WhereClause clause = StoreSql::where(entity, descriptor.predicate);
    int position = 1;
    sqlite3_stmt* prepared =
        query(QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + StoreSql::quoted(entity.name), clause,
            QStringLiteral(" ORDER BY ") + StoreSql::orderBy(entity, descriptor.sortBy)
                + (window ? QStringLiteral(" LIMIT ? OFFSET ?") : QString()),
            position);
    if (prepared && window) {
        // SQLite takes a negative limit as no limit, so an absent one is bound as -1, while a
        // negative one from the caller becomes 0 and gives no rows. With one predicate value,
        // limit and offset are parameters 2 and 3.
        sqlite3_bind_int64(prepared, position++, descriptor.limit ? std::max(0, *descriptor.limit) : -1);
        sqlite3_bind_int64(prepared, position++, std::max(0, descriptor.offset));
    }
    return prepared;
}

bool ModelContext::finishFetch(sqlite3_stmt* prepared, int code)
{
    // The reset repeats the error of a failed step, so sqliteError() can still read it afterwards.
    sqlite3_reset(prepared);
    if (code == SQLITE_DONE)
        return true;
    lastError_ = sqliteError(StoreError::FetchFailed, QStringLiteral("A fetch failed."));
    return false;
}

std::optional<std::vector<std::shared_ptr<PersistentModel>>> ModelContext::fetchFromStore(
    const EntityDescription& entity, const FetchDescriptor& descriptor, bool window)
{
    if (descriptor.propertiesToFetch.empty())
        return fetchWholeObjects(entity, descriptor, window);
    std::vector<int> columns = descriptor.propertiesToFetch;
    // In schema order, {3, 1} and {1, 3} produce the same SQL text and share one cached statement.
    // Inverse attributes are computed and have no column to select.
    std::sort(columns.begin(), columns.end());
    std::erase_if(columns, [&](int attribute) { return !StoreSql::hasColumn(entity.attributes[attribute]); });
    sqlite3_stmt* prepared = prepareFetch(entity, descriptor, window, StoreSql::selectList(entity, columns));
    if (!prepared)
        return std::nullopt;
    std::vector<std::shared_ptr<PersistentModel>> result;
    int code = SQLITE_OK;
    while ((code = sqlite3_step(prepared)) == SQLITE_ROW)
        result.push_back(materialise(entity, prepared, columns));
    if (!finishFetch(prepared, code))
        return std::nullopt;
    return result;
}

std::optional<std::vector<std::shared_ptr<PersistentModel>>> ModelContext::fetchWholeObjects(
    const EntityDescription& entity, const FetchDescriptor& descriptor, bool window)
{
    // The matching rows' identifiers first, and only the rows of objects not
    // registered yet are read whole: a registered object keeps its values,
    // so sorting every row with all its columns (large texts included) to
    // refetch a history that gained one item would be wasted.
    sqlite3_stmt* prepared = prepareFetch(entity, descriptor, window, StoreSql::primaryKey);
    if (!prepared)
        return std::nullopt;
    std::vector<qint64> rowIds;
    int code = SQLITE_OK;
    while ((code = sqlite3_step(prepared)) == SQLITE_ROW)
        rowIds.push_back(sqlite3_column_int64(prepared, 0));
    if (!finishFetch(prepared, code))
        return std::nullopt;
    // Owns the objects until the result is built: registered_ holds them only weakly, so those
    // just read would otherwise die at once.
    std::unordered_map<qint64, std::shared_ptr<PersistentModel>> objects;
    QJsonArray missing;
    for (const qint64 rowId : rowIds) {
        const auto found = registered_.find(rowId);
        if (auto existing = found != registered_.end() ? found->second.lock() : nullptr)
            objects.emplace(rowId, std::move(existing));
        else
            missing.append(rowId);
    }
    if (!missing.isEmpty() && !readWholeRows(entity, missing, objects))
        return std::nullopt;
    // A row another connection deleted in between is left out, as a fetch a
    // moment later would leave it out.
    std::vector<std::shared_ptr<PersistentModel>> result;
    result.reserve(rowIds.size());
    // The rows read by identifier come in no promised order, so the first query's list restores
    // the sorting. If it gave 5, 2, 9 and only 2 was registered, 5 and 9 are read and the result
    // is still 5, 2, 9.
    for (const qint64 rowId : rowIds)
        if (const auto found = objects.find(rowId); found != objects.end())
            result.push_back(found->second);
    return result;
}

bool ModelContext::readWholeRows(const EntityDescription& entity, const QJsonArray& rowIds,
    std::unordered_map<qint64, std::shared_ptr<PersistentModel>>& objects)
{
    // json_each() turns one bound array into rows, so the SQL text and its cached statement stay
    // the same for any number of identifiers.
    sqlite3_stmt* prepared = statement(QStringLiteral("SELECT ") + StoreSql::selectList(entity) + QStringLiteral(" FROM ")
        + StoreSql::quoted(entity.name) + QStringLiteral(" WHERE ") + StoreSql::primaryKey
        + QStringLiteral(" IN (SELECT value FROM json_each(?))"));
    if (!prepared)
        return false;
    const QByteArray list = QJsonDocument(rowIds).toJson(QJsonDocument::Compact);
    // SQLite has to copy the text, as list is gone after this call while the cached statement
    // lives on.
    sqlite3_bind_text(prepared, 1, list.constData(), static_cast<int>(list.size()), SQLITE_TRANSIENT);
    int code = SQLITE_OK;
    while ((code = sqlite3_step(prepared)) == SQLITE_ROW) {
        auto object = materialise(entity, prepared, StoreSql::columns(entity));
        objects.emplace(*object->rowId_, std::move(object));
    }
    return finishFetch(prepared, code);
}

sqlite3_stmt* ModelContext::wholeRow(const EntityDescription& entity, qint64 rowId)
{
    sqlite3_stmt* prepared = statement(QStringLiteral("SELECT ") + StoreSql::selectList(entity) + QStringLiteral(" FROM ")
        + StoreSql::quoted(entity.name) + QStringLiteral(" WHERE ") + StoreSql::primaryKey + QStringLiteral(" = ?"));
    if (prepared)
        sqlite3_bind_int64(prepared, 1, rowId);
    return prepared;
}

// Entities are compared by address here, so a model class has to return the same description
// object each time.
bool ModelContext::hasPendingChanges(const EntityDescription& entity) const
{
    if (auto rows = deletedRows_.find(&entity); rows != deletedRows_.end() && !rows->second.empty())
        return true;
    for (const auto* list : {&inserted_, &changed_, &deleted_})
        for (const auto& object : *list)
            if (&object->entity() == &entity)
                return true;
    return false;
}

// Deleted objects are left out, as fetch() uses this list only to add results.
std::vector<std::shared_ptr<PersistentModel>> ModelContext::pendingObjects(const EntityDescription& entity) const
{
    std::vector<std::shared_ptr<PersistentModel>> result;
    for (const auto* list : {&changed_, &inserted_})
        for (const auto& object : *list)
            if (&object->entity() == &entity)
                result.push_back(object);
    return result;
}

// With pending changes the rows are read without limit or offset, because a page cut by SQL could
// come out short: of ten rows with two removed here, only eight would be left. The window is
// applied last, after filtering and sorting.
std::optional<std::vector<std::shared_ptr<PersistentModel>>> ModelContext::fetch(
    const EntityDescription& entity, const FetchDescriptor& descriptor)
{
    if (!db_)
        return std::nullopt;
    if (!hasPendingChanges(entity))
        return fetchFromStore(entity, descriptor, true);

    // Pending changes: the store's answer is corrected in memory, then sorted and windowed here.
    auto stored = fetchFromStore(entity, descriptor, false);
    if (!stored)
        return std::nullopt;
    // Gives a reference as the target's row identifier, the form referencing() puts in its
    // predicate. A target that has no row yet reads as absent.
    auto read = [](const PersistentModel& object, int attribute) -> QVariant {
        const auto target = object.target(attribute);
        if (object.entity().attributes[attribute].type == AttributeType::Reference && target)
            return target->rowId_ ? QVariant(*target->rowId_) : QVariant();
        return object.value(attribute);
    };
    auto matches = [&](const PersistentModel& object) {
        return StoreSql::matches(descriptor.predicate, entity, object, read);
    };
    std::vector<std::shared_ptr<PersistentModel>> result;
    std::unordered_set<const PersistentModel*> seen;
    std::unordered_set<qint64> deletedRows;
    if (auto rows = deletedRows_.find(&entity); rows != deletedRows_.end())
        deletedRows.insert(rows->second.begin(), rows->second.end());
    for (auto& object : *stored) {
        // An unchanged object matches because the store said so. A changed one is tested again,
        // since the query saw only its old stored values.
        if (object->deleted_ || deletedRows.count(*object->rowId_) || (object->changed_ && !matches(*object)))
            continue;
        seen.insert(object.get());
        result.push_back(object);
    }
    // Adds what the query could not find: new objects, and changed ones that match only with their
    // pending values.
    for (auto& object : pendingObjects(entity))
        if (!seen.count(object.get()) && matches(*object))
            result.push_back(object);
    // Being stable, the sort leaves equal objects in the order they were collected: stored rows
    // first, then the pending additions.
    std::stable_sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
        for (const SortDescriptor& sort : descriptor.sortBy) {
            const AttributeType type = entity.attributes[sort.attribute].type;
            const int order = StoreSql::compare(type, read(*a, sort.attribute), read(*b, sort.attribute));
            if (order != 0)
                return sort.ascending ? order < 0 : order > 0;
        }
        return false;
    });
    // Clamped so that an offset past the end gives an empty result. With 12 objects, offset 10 and
    // limit 5, begin is 10 and end is 12, so two are returned.
    const auto begin = std::min(result.size(), static_cast<std::size_t>(std::max(0, descriptor.offset)));
    auto end = result.size();
    if (descriptor.limit)
        end = std::min(end, begin + static_cast<std::size_t>(std::max(0, *descriptor.limit)));
    return std::vector(
        result.begin() + static_cast<std::ptrdiff_t>(begin), result.begin() + static_cast<std::ptrdiff_t>(end));
}

std::optional<int> ModelContext::count(const EntityDescription& entity, const FetchDescriptor& descriptor)
{
    if (!db_)
        return std::nullopt;
    // SQL cannot see pending changes, so the matching objects are fetched and counted, which costs
    // more than the query below.
    if (hasPendingChanges(entity)) {
        auto objects = fetch(entity, descriptor);
        return objects ? std::optional<int>(static_cast<int>(objects->size())) : std::nullopt;
    }
    const StoreSql::WhereClause clause = StoreSql::where(entity, descriptor.predicate);
    int position = 1;
    sqlite3_stmt* prepared =
        query(QStringLiteral("SELECT count(*) FROM ") + StoreSql::quoted(entity.name), clause, QString(), position);
    if (!prepared)
        return std::nullopt;
    if (sqlite3_step(prepared) != SQLITE_ROW) {
        lastError_ = sqliteError(StoreError::FetchFailed, QStringLiteral("A count failed."));
        sqlite3_reset(prepared);
        return std::nullopt;
    }
    qint64 total = sqlite3_column_int64(prepared, 0);
    sqlite3_reset(prepared);
    // The window is worked out here because count(*) yields a single row, to which a LIMIT in the
    // SQL would apply. A total of 12 with offset 10 and limit 5 gives 2.
    total = std::max<qint64>(0, total - std::max(0, descriptor.offset));
    if (descriptor.limit)
        total = std::min<qint64>(total, std::max(0, *descriptor.limit));
    return static_cast<int>(total);
}

// Looks for a live object first, then reads the row. An object whose removal is pending, or a row
// listed in deletedRows_, counts as gone even while the store still has it.
std::shared_ptr<PersistentModel> ModelContext::model(const EntityDescription& entity, qint64 persistentIdentifier)
{
    auto found = registered_.find(persistentIdentifier);
    if (found != registered_.end())
        if (auto existing = found->second.lock())
            return existing->deleted_ ? nullptr : existing;
    if (auto rows = deletedRows_.find(&entity); rows != deletedRows_.end()
        && std::find(rows->second.begin(), rows->second.end(), persistentIdentifier) != rows->second.end())
        return nullptr;
    if (!db_)
        return nullptr;
    sqlite3_stmt* prepared = statement(QStringLiteral("SELECT ") + StoreSql::selectList(entity) + QStringLiteral(" FROM ")
        + StoreSql::quoted(entity.name) + QStringLiteral(" WHERE ") + StoreSql::primaryKey + QStringLiteral(" = ?"));
    if (!prepared)
        return nullptr;
    sqlite3_bind_int64(prepared, 1, persistentIdentifier);
    std::shared_ptr<PersistentModel> object;
    if (sqlite3_step(prepared) == SQLITE_ROW)
        object = materialise(entity, prepared, StoreSql::columns(entity));
    sqlite3_reset(prepared);
    return object;
}

std::vector<std::shared_ptr<PersistentModel>> ModelContext::referencing(const PersistentModel& target, int inverseAttribute)
{
    const int referenceAttribute = target.entity().attributes.at(static_cast<std::size_t>(inverseAttribute)).inverseOf;
    // fetch() takes pending changes into account. A failed fetch reads as an empty list here, with
    // the cause left in lastError_.
    if (target.rowId_) {
        FetchDescriptor descriptor;
        descriptor.predicate = Predicate::equal(referenceAttribute, *target.rowId_);
        return fetch(target.entity(), descriptor).value_or(std::vector<std::shared_ptr<PersistentModel>>{});
    }
    std::vector<std::shared_ptr<PersistentModel>> result;
    for (auto& object : inserted_)
        if (object->target(referenceAttribute).get() == &target)
            result.push_back(object);
    return result;
}
