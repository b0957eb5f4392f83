// Row-level housekeeping of ModelContext: reading values of many rows and
// deleting rows without making an object for each.
#include "Platform/Store/ModelContext.h"

#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/StoreSql.h"

#include <algorithm>

#include <sqlite3.h>

// A row with a live registered object goes through remove(object); other rows wait in deletedRows_
// until writeDeletes(). That map is keyed by the address of the description, so restore() must be
// given the same instance.
void ModelContext::remove(const EntityDescription& entity, const std::vector<qint64>& persistentIdentifiers)
{
    for (qint64 rowId : persistentIdentifiers) {
        auto found = registered_.find(rowId);
        if (found != registered_.end()) {
            if (auto object = found->second.lock()) {
                remove(object);
                continue;
            }
        }
        deletedRows_[&entity].push_back(rowId);
        // Objects here that refer to the row let go of it (nullify rule).
        for (auto it = referrers_.begin(); it != referrers_.end(); ++it) {
            auto object = it->second.lock();
            if (!object || object->deleted_)
                continue;
            // A reference slot can hold just the identifier of its target while target() gives no
            // object. Removing row 7 clears such a slot when its value is 7 and leaves it when the
            // value is 8.
            for (std::size_t i = 0; i < object->slots_.size(); ++i) {
                const auto& slot = object->slots_[i];
                if (object->entity().attributes[i].type == AttributeType::Reference && !object->target(int(i))
                    && slot.value.isValid() && slot.value.toLongLong() == rowId)
                    object->setReference(static_cast<int>(i), nullptr);
            }
        }
    }
}

void ModelContext::restore(const EntityDescription& entity, const std::vector<qint64>& persistentIdentifiers)
{
    std::vector<qint64>* rows = nullptr;
    if (auto found = deletedRows_.find(&entity); found != deletedRows_.end())
        rows = &found->second;
    for (qint64 rowId : persistentIdentifiers) {
        if (auto found = registered_.find(rowId); found != registered_.end()) {
            if (auto object = found->second.lock()) {
                restore(object);
                continue;
            }
        }
        // An identifier queued twice is taken out in both places. rows is null when no row of this
        // entity was queued.
        if (rows)
            std::erase(*rows, rowId);
    }
    if (rows && rows->empty())
        deletedRows_.erase(&entity);
}

// Answers from objects when the entity has pending changes, otherwise straight from the table. An
// empty vector means no match, nullopt a failure.
std::optional<std::vector<ModelContext::Row>> ModelContext::fetchRows(
    const EntityDescription& entity, const FetchDescriptor& descriptor)
{
    std::vector<Row> rows;
    if (hasPendingChanges(entity)) {
        // Pending changes are only known to the objects: read the answer from them.
        auto objects = fetch(entity, descriptor);
        if (!objects)
            return std::nullopt;
        for (const auto& object : *objects) {
            // An inserted object has no identifier before its save, so its row reports 0.
            Row row{.persistentIdentifier = object->rowId_.value_or(0)};
            for (int attribute : descriptor.propertiesToFetch)
                row.values.push_back(object->value(attribute));
            rows.push_back(std::move(row));
        }
        return rows;
    }
    if (!db_)
        return std::nullopt;
    const StoreSql::WhereClause clause = StoreSql::where(entity, descriptor.predicate);
    int position = 1;
    sqlite3_stmt* prepared = query(QStringLiteral("SELECT ") + StoreSql::selectList(entity, descriptor.propertiesToFetch)
            + QStringLiteral(" FROM ") + StoreSql::quoted(entity.name),
        clause,
        QStringLiteral(" ORDER BY ") + StoreSql::orderBy(entity, descriptor.sortBy) + QStringLiteral(" LIMIT ? OFFSET ?"),
        position);
    if (!prepared)
        return std::nullopt;
    // query() has moved position past the clause's values: after two of them the limit is
    // parameter 3 and the offset 4. SQLite takes a negative limit as no limit, so a missing limit
    // becomes -1, while a given -5 is raised to 0 and yields no rows.
    sqlite3_bind_int64(prepared, position++, descriptor.limit ? std::max(0, *descriptor.limit) : -1);
    sqlite3_bind_int64(prepared, position++, std::max(0, descriptor.offset));
    int code = SQLITE_OK;
    while ((code = sqlite3_step(prepared)) == SQLITE_ROW) {
        Row row{.persistentIdentifier = sqlite3_column_int64(prepared, 0)};
        row.values.reserve(descriptor.propertiesToFetch.size());
        for (std::size_t k = 0; k < descriptor.propertiesToFetch.size(); ++k) {
            const AttributeDescription& attribute = entity.attributes[descriptor.propertiesToFetch[k]];
            // Column 0 is the identifier, so property k is read from column k + 1. An external
            // attribute yields an invalid QVariant, which keeps the values in step with
            // propertiesToFetch.
            row.values.push_back(attribute.external ? QVariant() : StoreSql::decode(prepared, int(k) + 1, attribute.type));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(prepared);
    // A step that fails midway discards the rows already read, so a caller gets no partial answer.
    if (code != SQLITE_DONE) {
        lastError_ = sqliteError(StoreError::FetchFailed, QStringLiteral("A fetch failed."));
        return std::nullopt;
    }
    return rows;
}
