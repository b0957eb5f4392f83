/*
 * Rescues rows by copying the damaged store into a scratch folder, opening that copy once with its
 * log and once without, choosing a view by quick check, and copying table by table into the fresh
 * store. A row's support files are copied before the row is inserted, so that a stored name has a
 * file behind it. The inserts of one pass share a transaction; if its commit fails the pass counts
 * 0 rows, which also lets the second view be tried.
 */
#include "Platform/Store/StoreSalvage.h"

#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/StoreSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>

namespace {
// A budget of failed reads for a whole table: a good row resets the stride but not this count.
constexpr int maxSkips = 64;

struct Connection {
    sqlite3* db = nullptr;
    // Closing is right even after a failed open: SQLite may still hand back a handle then, and
    // closing null does nothing.
    ~Connection() { sqlite3_close_v2(db); }
};

// A read-only view of the scratch copy; withoutLog reads the store file alone.
bool openView(Connection& connection, const QString& file, bool withoutLog)
{
    // Encoding the path keeps a ? or # in a folder name from being taken as the start of the URI's
    // query or fragment.
    QByteArray uri = QUrl::fromLocalFile(file).toEncoded() + "?mode=ro";
    if (withoutLog)
        uri += "&immutable=1";
    if (sqlite3_open_v2(uri.constData(), &connection.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        return false;
    // Both views read the same copy, and a checkpoint on close would write the log into it.
    sqlite3_db_config(connection.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return true;
}

// Copies the support file a row names; false when it is not there to copy.
bool copySupportFile(const QString& from, const QString& to, const QString& name)
{
    if (!StoreSql::isSupportFileName(name) || !QFileInfo(from + QLatin1Char('/') + name).isFile())
        return false;
    QDir().mkpath(to);
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString target = to + QLatin1Char('/') + name;
    // A file already there is reused, so two rows naming the same file, or a second pass, do not
    // fail on it.
    if (!QFileInfo::exists(target) && !QFile::copy(from + QLatin1Char('/') + name, target))
        return false;
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

struct Table {
    const EntityDescription* entity;
    QStringList columns; // without the primary key
    QList<bool> external; // per column
};

qint64 copyTable(sqlite3* source, sqlite3* target, const Table& table, const QString& fromSupport, const QString& toSupport)
{
    QStringList quotedColumns{StoreSql::primaryKey};
    QStringList marks{QStringLiteral("?")};
    QStringList selected{QStringLiteral("rowid")};
    for (const QString& column : table.columns) {
        quotedColumns << StoreSql::quoted(column);
        selected << StoreSql::quoted(column);
        marks << QStringLiteral("?");
    }
    const QString name = StoreSql::quoted(table.entity->name);
    // OR IGNORE keeps a row the fresh store already has under the same key; the ignored one adds
    // nothing to the count.
    const QByteArray insertSql =
        (QStringLiteral("INSERT OR IGNORE INTO ") + name + QStringLiteral(" (") + quotedColumns.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'))
            .toUtf8();
    const QByteArray selectSql = (QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + name + QStringLiteral(" WHERE rowid > ? ORDER BY rowid"))
                                     .toUtf8();
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(target, insertSql.constData(), -1, &insert, nullptr) != SQLITE_OK) {
        sqlite3_finalize(insert);
        return 0;
    }
    qint64 copied = 0;
    qint64 last = 0;
    qint64 skip = 1;
    // Each round restarts the query after last. If reading keeps failing after key 100, the next
    // rounds look past 101, 103 and 107, as the stride goes 1, 2, 4; the first row read puts it
    // back to 1.
    for (int failures = 0; failures <= maxSkips;) {
        sqlite3_stmt* rows = nullptr;
        int code = sqlite3_prepare_v2(source, selectSql.constData(), -1, &rows, nullptr);
        sqlite3_bind_int64(rows, 1, last);
        while (code == SQLITE_OK && (code = sqlite3_step(rows)) == SQLITE_ROW) {
            last = sqlite3_column_int64(rows, 0);
            skip = 1;
            for (int column = 0; column <= table.columns.size(); ++column) {
                sqlite3_value* value = sqlite3_column_value(rows, column);
                // Column 0 is the key, so external is indexed one lower. A BLOB in an external
                // column is the value itself and is copied as it is; only TEXT names a file.
                const bool namesFile = column > 0 && table.external[column - 1] && sqlite3_value_type(value) == SQLITE_TEXT;
                if (namesFile
                    && !copySupportFile(
                        fromSupport, toSupport, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)))))
                    sqlite3_bind_null(insert, column + 1); // its file is gone: no dangling name
                else
                    sqlite3_bind_value(insert, column + 1, value);
            }
            if (sqlite3_step(insert) == SQLITE_DONE)
                copied += sqlite3_changes(target);
            sqlite3_reset(insert);
            code = SQLITE_OK;
        }
        sqlite3_finalize(rows);
        if (code == SQLITE_DONE)
            break;
        // Past the damage: the next readable row is somewhere after it.
        ++failures;
        last += skip;
        skip *= 2;
    }
    sqlite3_finalize(insert);
    return copied;
}

qint64 copyRows(sqlite3* source, ObjectStore& fresh, const QString& fromSupport)
{
    sqlite3* target = fresh.openConnection(nullptr);
    if (!target)
        return 0;
    qint64 copied = 0;
    sqlite3_exec(target, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const EntityDescription* entity : fresh.schema()) {
        const QStringList present = ObjectStore::tableColumns(source, entity->name);
        const QStringList expected = ObjectStore::expectedColumns(*entity);
        // Rows without every column would be items the program cannot show.
        if (present.isEmpty()
            || !std::all_of(expected.begin(), expected.end(), [&](const QString& c) { return present.contains(c); }))
            continue;
        Table table{entity, {}, {}};
        for (int index : StoreSql::columns(*entity)) {
            table.columns << entity->attributes[index].name;
            table.external << entity->attributes[index].external;
        }
        copied += copyTable(source, target, table, fromSupport, fresh.supportDirectory());
    }
    if (sqlite3_exec(target, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(target, "ROLLBACK", nullptr, nullptr, nullptr);
        copied = 0;
    }
    sqlite3_close_v2(target);
    return copied;
}
} // namespace

qint64 StoreSalvage::salvage(const QString& damagedStoreFile, ObjectStore& fresh)
{
    if (fresh.isInMemory())
        return 0;
    const QFileInfo damaged(damagedStoreFile);
    const QString fromSupport =
        damaged.absolutePath() + QLatin1Char('/') + ObjectStore::supportDirectoryName(damaged.fileName());
    // SQLite may write an index file even to read: it reads a scratch copy,
    // kept in the store's own (private) folder.
    QTemporaryDir scratch(QFileInfo(fresh.configuration().filePath).absolutePath() + QStringLiteral("/.salvage-XXXXXX"));
    if (!scratch.isValid())
        return 0;
    const QString copy = scratch.filePath(QStringLiteral("salvaged.store"));
    if (!QFile::copy(damagedStoreFile, copy))
        return 0;
    // SQLite finds the log by the store's name plus a suffix, so the copies take the new name.
    // Either may be missing, and a failed copy does not stop the salvage.
    for (const char* suffix : {"-wal", "-shm"})
        QFile::copy(damagedStoreFile + QLatin1String(suffix), copy + QLatin1String(suffix));

    // Declared after scratch, so both connections close before the folder is removed.
    Connection withLog;
    Connection fileAlone;
    const bool logViewOpen = openView(withLog, copy, false);
    const bool fileViewOpen = openView(fileAlone, copy, true);
    QString finding;
    // The file alone goes first only when the log view fails the check and the file passes it. If
    // both fail, the log view is read first, and the file alone follows when no row came out.
    if (logViewOpen && StoreSql::quickCheck(withLog.db, &finding) != SQLITE_OK && fileViewOpen
        && StoreSql::quickCheck(fileAlone.db, &finding) == SQLITE_OK)
        return copyRows(fileAlone.db, fresh, fromSupport);
    const qint64 copied = logViewOpen ? copyRows(withLog.db, fresh, fromSupport) : 0;
    if (copied == 0 && fileViewOpen)
        return copyRows(fileAlone.db, fresh, fromSupport);
    return copied;
}
