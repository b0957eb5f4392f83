// The save path of ModelContext: pending inserts, changes and deletions
// written in one transaction, external values as files in the support folder.
#include "Platform/Store/ModelContext.h"

#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/StoreSql.h"

#include <QFile>
#include <QStringList>
#include <QUuid>

#include <sqlite3.h>

// What one save has done so far. Objects and files are only brought in line with it once the
// transaction has committed; after a failure it tells save() what to undo.
struct ModelContext::SaveStage {
    // Identifiers handed out by this save, taken back from the objects on rollback.
    std::vector<std::pair<PersistentModel*, qint64>> rowIds;
    // (object, attribute, file name now holding the value; empty when inline or absent)
    std::vector<std::tuple<PersistentModel*, int, QString>> files;
    // Full paths of the files this save created, deleted when it fails.
    std::vector<QString> writtenPaths;
    // Bare names of files whose rows no longer point to them, deleted only after the commit
    // because a rollback makes the rows point to them again.
    std::vector<QString> obsoleteFiles;
    // Inserted objects whose reference target got its row only in this save.
    std::vector<std::pair<PersistentModel*, int>> lateReferences;
};

namespace {
QByteArray externalBytes(const QVariant& value, AttributeType type)
{
    return type == AttributeType::Text ? value.toString().toUtf8() : value.toByteArray();
}

} // namespace

// Binds one attribute as its column stores it: a reference as the target's row identifier, an
// external value as a file name or inline bytes, anything else by its type. Returns false only
// when an external file cannot be written.
bool ModelContext::bindColumn(sqlite3_stmt* prepared, int position, PersistentModel& object, int attribute, SaveStage& stage)
{
    const AttributeDescription& description = object.entity().attributes[attribute];
    PersistentModel::Slot& slot = object.slots_[attribute];
    if (description.type == AttributeType::Reference) {
        QVariant target = slot.value;
        if (const auto resolved = object.target(attribute)) {
            // The resolved object's identifier wins over the one in the slot. If object A refers
            // to B and both are new, with A written first, B has no row yet: A's column is bound
            // without a target and writeInserts() fills it in afterwards.
            target = resolved->rowId_ ? QVariant(*resolved->rowId_) : QVariant();
            if (!resolved->rowId_)
                stage.lateReferences.emplace_back(&object, attribute);
        }
        StoreSql::bind(prepared, position, AttributeType::Integer, target);
        return true;
    }
    if (!description.external) {
        StoreSql::bind(prepared, position, description.type, object.value(attribute));
        return true;
    }
    if (const auto written = object.writtenFiles_.constFind(attribute); written != object.writtenFiles_.cend()) {
        // Written ahead by ObjectStore::writeExternalFile: only named here,
        // and kept when the save fails, for the next one to name.
        const QString name = *written;
        // The name is not added to writtenPaths, so a failed save leaves this file in place.
        stage.files.emplace_back(&object, attribute, name);
        const QByteArray text = name.toUtf8();
        sqlite3_bind_text(prepared, position, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return true;
    }
    const QVariant value = object.value(attribute);
    if (!value.isValid()) {
        // The empty name recorded here makes save() forget the attribute's former file.
        sqlite3_bind_null(prepared, position);
        stage.files.emplace_back(&object, attribute, QString());
        return true;
    }
    const QByteArray bytes = externalBytes(value, description.type);
    if (store_->isInMemory() || bytes.size() <= StoreSql::inlineExternalLimit) {
        // Inline bytes are bound as a blob even for a text attribute, since a column of type text
        // means a file name to writeDeletes(). SQLITE_TRANSIENT makes SQLite copy the bytes, which
        // do not outlive this call.
        sqlite3_bind_blob(prepared, position, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        stage.files.emplace_back(&object, attribute, QString());
        return true;
    }
    // A fresh name for each write leaves the previous file untouched, so the old row still has its
    // value if the transaction rolls back.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!store_->writeSupportFile(name, bytes)) {
        lastError_ = StoreError{StoreError::storeDomain, StoreError::SaveFailed,
            QStringLiteral("An external value could not be written."), {}, {}};
        return false;
    }
    stage.writtenPaths.push_back(store_->supportDirectory() + QLatin1Char('/') + name);
    stage.files.emplace_back(&object, attribute, name);
    const QByteArray text = name.toUtf8();
    sqlite3_bind_text(prepared, position, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return true;
}

// Writes the new rows in the order of inserted_, then patches the references that had to wait for
// a row. Each object gets its identifier as soon as its row exists.
bool ModelContext::writeInserts(SaveStage& stage)
{
    for (auto& object : inserted_) {
        const EntityDescription& entity = object->entity();
        const std::vector<int>& columns = StoreSql::columns(entity);
        QStringList names;
        QStringList marks;
        for (int attribute : columns) {
            names << StoreSql::quoted(entity.attributes[attribute].name);
            marks << QStringLiteral("?");
        }
        sqlite3_stmt* prepared = statement(QStringLiteral("INSERT INTO ") + StoreSql::quoted(entity.name)
            + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
            + marks.join(QStringLiteral(", ")) + QStringLiteral(")"));
        if (!prepared)
            return false;
        for (std::size_t k = 0; k < columns.size(); ++k)
            if (!bindColumn(prepared, static_cast<int>(k) + 1, *object, columns[k], stage))
                return false;
        if (!step(prepared))
            return false;
        // Known from now on, so later rows of this save can refer to it.
        object->rowId_ = sqlite3_last_insert_rowid(db_);
        stage.rowIds.emplace_back(object.get(), *object->rowId_);
    }
    // By now the inserted objects have their rows, so a target that was new in this save can be
    // named. A target that still has no row is skipped and the column stays as it was first
    // written.
    for (auto [object, attribute] : stage.lateReferences) {
        const auto target = object->target(attribute);
        if (!target || !target->rowId_)
            continue;
        sqlite3_stmt* prepared = statement(QStringLiteral("UPDATE ") + StoreSql::quoted(object->entity().name)
            + QStringLiteral(" SET ") + StoreSql::quoted(object->entity().attributes[attribute].name)
            + QStringLiteral(" = ? WHERE ") + StoreSql::primaryKey + QStringLiteral(" = ?"));
        if (!prepared)
            return false;
        sqlite3_bind_int64(prepared, 1, *target->rowId_);
        sqlite3_bind_int64(prepared, 2, *object->rowId_);
        if (!step(prepared))
            return false;
    }
    return true;
}

// Writes only the dirty columns of each changed object. With attributes 1 and 3 dirty, they become
// parameters 1 and 2, and the row identifier is parameter 3. The object must already have a row.
bool ModelContext::writeUpdates(SaveStage& stage)
{
    for (auto& object : changed_) {
        const EntityDescription& entity = object->entity();
        std::vector<int> dirty;
        QStringList assignments;
        for (int attribute : StoreSql::columns(entity)) {
            if (!object->dirty_[attribute])
                continue;
            dirty.push_back(attribute);
            assignments << StoreSql::quoted(entity.attributes[attribute].name) + QStringLiteral(" = ?");
        }
        // An UPDATE without assignments is not valid SQL, so an object with no dirty column is
        // passed over.
        if (dirty.empty())
            continue;
        sqlite3_stmt* prepared = statement(QStringLiteral("UPDATE ") + StoreSql::quoted(entity.name)
            + QStringLiteral(" SET ") + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
            + StoreSql::primaryKey + QStringLiteral(" = ?"));
        if (!prepared)
            return false;
        for (std::size_t k = 0; k < dirty.size(); ++k) {
            if (!bindColumn(prepared, static_cast<int>(k) + 1, *object, dirty[k], stage))
                return false;
            // fileNames_ still names the file of the last committed value here, because save()
            // changes it only after the commit.
            if (entity.attributes[dirty[k]].external && object->fileNames_.contains(dirty[k]))
                stage.obsoleteFiles.push_back(object->fileNames_.value(dirty[k]));
        }
        sqlite3_bind_int64(prepared, static_cast<int>(dirty.size()) + 1, *object->rowId_);
        if (!step(prepared))
            return false;
    }
    return true;
}

namespace {
// Deleted rows are handled in batches of this many identifiers per statement.
constexpr std::size_t deleteBatch = 256;

// A count of 3 gives (?,?,?). The identifiers are bound rather than written into the text, so
// batches of equal size share the same SQL.
QString placeholders(std::size_t count)
{
    QStringList marks;
    for (std::size_t i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}
} // namespace

// Joins the deletions made through objects with those made by identifier, then works per entity
// and batch. Within a batch the file names must be read before the rows go.
bool ModelContext::writeDeletes(SaveStage& stage)
{
    std::unordered_map<const EntityDescription*, std::vector<qint64>> rowsByEntity;
    // An object in deleted_ must have a row identifier, as it is dereferenced unchecked.
    for (auto& object : deleted_)
        rowsByEntity[&object->entity()].push_back(*object->rowId_);
    for (const auto& [entity, rows] : deletedRows_)
        rowsByEntity[entity].insert(rowsByEntity[entity].end(), rows.begin(), rows.end());
    // Plain names rather than a structured binding: the row lambda below
    // captures rows, which C++20 compilers before clang 16 refuse for bindings.
    for (auto& entry : rowsByEntity) {
        const EntityDescription* entity = entry.first;
        const std::vector<qint64>& rows = entry.second;
        const QString table = StoreSql::quoted(entity->name);
        QStringList externalColumns;
        QStringList referenceColumns;
        for (int attribute : StoreSql::columns(*entity)) {
            const AttributeDescription& description = entity->attributes[attribute];
            if (description.external)
                externalColumns << StoreSql::quoted(description.name);
            else if (description.type == AttributeType::Reference)
                referenceColumns << StoreSql::quoted(description.name);
        }
        // For example, 600 rows are handled as batches of 256, 256 and 88.
        for (std::size_t start = 0; start < rows.size(); start += deleteBatch) {
            const std::size_t count = std::min(deleteBatch, rows.size() - start);
            const QString in = placeholders(count);
            auto bindRows = [&](sqlite3_stmt* prepared) {
                for (std::size_t k = 0; k < count; ++k)
                    sqlite3_bind_int64(prepared, static_cast<int>(k) + 1, rows[start + k]);
            };
            if (!externalColumns.isEmpty()) {
                // The rows tell which files hold their values, whatever the objects still have in memory.
                sqlite3_stmt* prepared = statement(QStringLiteral("SELECT ") + externalColumns.join(QStringLiteral(", "))
                    + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + StoreSql::primaryKey
                    + QStringLiteral(" IN ") + in);
                if (!prepared)
                    return false;
                bindRows(prepared);
                // Only a text column names a file; a blob is an inline value and NULL is no value,
                // so neither adds anything to delete.
                while (sqlite3_step(prepared) == SQLITE_ROW)
                    for (int column = 0; column < externalColumns.size(); ++column)
                        if (sqlite3_column_type(prepared, column) == SQLITE_TEXT)
                            stage.obsoleteFiles.push_back(
                                StoreSql::decode(prepared, column, AttributeType::Text).toString());
                // SQLite refuses new bindings on a statement that has been stepped and not reset,
                // and the next batch may use the same one.
                sqlite3_reset(prepared);
            }
            // Clears references from rows of this same table, including rows that have no object
            // in this context.
            for (const QString& column : referenceColumns) {
                sqlite3_stmt* prepared = statement(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column
                    + QStringLiteral(" = NULL WHERE ") + column + QStringLiteral(" IN ") + in);
                if (!prepared)
                    return false;
                bindRows(prepared);
                if (!step(prepared))
                    return false;
            }
            sqlite3_stmt* prepared = statement(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ")
                + StoreSql::primaryKey + QStringLiteral(" IN ") + in);
            if (!prepared)
                return false;
            bindRows(prepared);
            if (!step(prepared))
                return false;
        }
    }
    return true;
}

// Inserts come first so that changed objects can refer to new rows by identifier. Deletes come
// last, so their clearing of references also covers what the earlier steps wrote. The first
// failure stops the chain, and save() rolls back.
bool ModelContext::writePending(SaveStage& stage)
{
    return writeInserts(stage) && writeUpdates(stage) && writeDeletes(stage);
}

// Does the database work first and touches the bookkeeping of objects and lists only after the
// commit. With nothing pending it returns true and emits no signal.
bool ModelContext::save()
{
    if (!hasChanges())
        return true;
    if (!db_)
        return false;
    SaveStage stage;
    // IMMEDIATE takes the write lock at the start, so a competing writer is met before any row or
    // external file is written.
    bool ok = execute(QStringLiteral("BEGIN IMMEDIATE"));
    ok = ok && writePending(stage);
    ok = ok && execute(QStringLiteral("COMMIT"));
    if (!ok) {
        // Autocommit is on when no transaction is open, as after a failed BEGIN or when SQLite has
        // already rolled back by itself. A ROLLBACK would then be an error.
        if (!sqlite3_get_autocommit(db_))
            execute(QStringLiteral("ROLLBACK"));
        for (const QString& path : stage.writtenPaths)
            QFile::remove(path);
        // The rows are gone after the rollback. Without this reset, the next save would bind
        // references to identifiers that do not exist.
        for (auto [object, rowId] : stage.rowIds)
            object->rowId_.reset();
        return false;
    }
    const QString support = store_->supportDirectory();
    // The names may come from database columns, so only plain ones are deleted: one with a slash
    // or a leading dot, such as ../x, is skipped.
    for (const QString& name : stage.obsoleteFiles)
        if (!support.isEmpty() && !name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.')))
            QFile::remove(support + QLatin1Char('/') + name);
    // Records where each external value now lives, so that the next change of it can mark the
    // right file as obsolete. A file written ahead has been named by a row and leaves
    // writtenFiles_.
    for (auto& [object, attribute, name] : stage.files) {
        if (name.isEmpty()) {
            object->fileNames_.remove(attribute);
        } else {
            object->fileNames_.insert(attribute, name);
            object->forgetLargeExternal(attribute);
        }
        object->writtenFiles_.remove(attribute);
    }
    for (auto& object : inserted_) {
        object->inserted_ = false;
        // New objects are registered only now, because before the commit their identifiers could
        // still be taken back.
        registered_[*object->rowId_] = object;
    }
    for (auto& object : deleted_) {
        registered_.erase(*object->rowId_);
        object->context_ = nullptr;
    }
    for (auto* list : {&inserted_, &changed_}) {
        for (auto& object : *list) {
            object->changed_ = false;
            // Flags left set would make a later writeUpdates() write the same columns again.
            std::fill(object->dirty_.begin(), object->dirty_.end(), false);
        }
    }
    // The lists share ownership, while registered_ holds weak pointers: an object that nothing
    // else holds is destroyed here.
    inserted_.clear();
    changed_.clear();
    deleted_.clear();
    deletedRows_.clear();
    lastError_.reset();
    // Signals go out last, so a receiver that looks at the context finds the lists and flags
    // already cleared.
    emit didSave();
    emit store_->saveNotifier().saved();
    return true;
}
