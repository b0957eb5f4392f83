/*
 * Opens, checks and prepares an SQLite database, either a file or a named in-memory one, and hands
 * out connections to it. Both static open functions build a store and run prepare, which examines
 * an existing file through its header and a read-only connection before opening it for writing, so
 * a file refused by those checks keeps its contents. Schema creation then runs in one transaction,
 * and support files that no row names are removed. Large values are written to the support folder
 * under names that rows can store. supportDirectory_ ties writing, permissions and cleanup
 * together and stays empty for a store in memory.
 */
#include "Platform/Store/ObjectStore.h"

#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <algorithm>

namespace {
// How long SQLite keeps retrying a locked database before it gives up with a busy error. The
// setting belongs to a connection, so each place that opens one to work with applies it again.
constexpr std::chrono::milliseconds busyTimeout{5000};

// The message is read from db, so call this before closing the connection. With a null db the text
// comes from the code alone.
StoreError sqliteFailure(sqlite3* db, int code, const QString& what)
{
    // Extended result codes keep the primary code in the low byte: 266 (a read error) becomes 10
    // (SQLITE_IOERR).
    const int primary = code & 0xff;
    StoreError cause{StoreError::sqliteDomain, primary,
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code)), {}, {}};
    StoreError error{StoreError::storeDomain, StoreError::OpenFailed, what, {}, {cause}};
    error.userInfo.insert(StoreError::sqliteCodeKey, primary);
    return error;
}

// Overwrites *code on success as well, so a caller that needs an earlier failure must copy it
// before the next run.
bool run(sqlite3* db, const char* sql, int* code)
{
    *code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return *code == SQLITE_OK;
}

// Steps a read-only statement to its end; the first failing code, or SQLITE_OK.
int probe(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    int code = sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr);
    // SQLITE_OK can only come from the prepare, and it leads to the first step. A failed prepare
    // skips the loop, and finalizing the null statement then does nothing.
    while (code == SQLITE_OK || code == SQLITE_ROW)
        code = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// A file that does not start like an SQLite database is refused before SQLite
// opens it, so that nothing beside it (a log, an index) is touched.
bool hasForeignHeader(const QString& path)
{
    QFile file(path);
    // An empty file is a valid, still blank database to SQLite, so it is not foreign. One that
    // cannot be opened is left for SQLite to report on.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    // The length is given because the signature is 15 characters and a zero byte; without it the
    // array would end before the zero. A file shorter than 16 bytes never matches.
    static const QByteArray magic("SQLite format 3\0", 16);
    return file.read(magic.size()) != magic;
}

// Never through a link: a link could point anywhere.
void restrictTo(const QString& path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    // lstat describes the link itself, not its target. A missing path fails here and is passed
    // over, which lets callers name a log or index that may not exist.
    if (::lstat(name.constData(), &info) == 0 && !S_ISLNK(info.st_mode) && (info.st_mode & 07777) != mode)
        ::chmod(name.constData(), mode);
}

void setOwnerOnly(const QString& path)
{
    restrictTo(path, 0600);
}

// For findings of the checks here, where the connection may hold no error of its own: the caller
// picks the code, and the detail goes into the cause beneath a general message.
StoreError damage(int code, const QString& what)
{
    StoreError cause{StoreError::sqliteDomain, code, what, {}, {}};
    StoreError error{
        StoreError::storeDomain, StoreError::OpenFailed, QStringLiteral("The store could not be opened."), {}, {cause}};
    error.userInfo.insert(StoreError::sqliteCodeKey, code);
    return error;
}

// What a log can only ever add to: the schema version and the tables.
struct Shape {
    int version = 0;
    QStringList tables;
};

// Gives nothing when the version cannot be read, which the caller must keep apart from a readable
// database without tables (version 0, empty list).
std::optional<Shape> shapeOf(sqlite3* db)
{
    Shape shape;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) != SQLITE_OK
        || sqlite3_step(statement) != SQLITE_ROW) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    shape.version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            shape.tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return shape;
}

// The result code is not returned: read it with sqlite3_errcode. The handle may come back from a
// failed open too, and the caller closes it either way.
sqlite3* openReadOnly(const QString& path, bool withoutLog)
{
    sqlite3* db = nullptr;
    // Encoding the path keeps a '?' or '#' in a file name from being taken for the start of the
    // URI's query or fragment.
    QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro";
    // An immutable database is read without its log and without locks, which shows the main file
    // on its own.
    if (withoutLog)
        uri += "&immutable=1";
    sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // Otherwise the last connection to close could copy the log into the database and delete it.
    if (db)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

// A log written for this store only adds to it; one that takes away tables
// or lowers the schema version was written for another database.
bool logBelongsToStore(const QString& path, sqlite3* withLog)
{
    // The size of a missing file is 0 as well, so a store without a log passes here.
    if (QFileInfo(path + QStringLiteral("-wal")).size() == 0)
        return true;
    // The same store is read twice, without and with its log. What differs between the two shapes
    // is what the log changes.
    sqlite3* alone = openReadOnly(path, true);
    const auto before = shapeOf(alone);
    sqlite3_close_v2(alone);
    const auto after = shapeOf(withLog);
    if (!before || !after)
        return true; // the quick check tells of an unreadable schema
    // For example, a file at version 1 that reads as 0 through the log is refused, while 0 rising
    // to 1 is an ordinary upgrade still in the log.
    if (after->version < before->version)
        return false;
    // Only tables lost through the log count. Added ones pass, and a file that has no tables yet
    // accepts any.
    return std::all_of(
        before->tables.begin(), before->tables.end(), [&](const QString& table) { return after->tables.contains(table); });
}
} // namespace

QStringList ObjectStore::tableColumns(sqlite3* db, const QString& table)
{
    QStringList names;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = (QStringLiteral("PRAGMA table_info(") + StoreSql::quoted(table) + QLatin1Char(')')).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    sqlite3_finalize(statement);
    return names;
}

QStringList ObjectStore::expectedColumns(const EntityDescription& entity)
{
    QStringList names{StoreSql::primaryKey};
    // StoreSql::columns yields positions in entity.attributes, not names.
    for (int index : StoreSql::columns(entity))
        names << entity.attributes[index].name;
    return names;
}

std::optional<StoreError> ObjectStore::checkExistingStore() const
{
    // Read-only and without the checkpoint at close: whatever is wrong, the
    // files on disk stay exactly as they are, so a kept copy is the original.
    sqlite3* db = openReadOnly(configuration_.filePath, false);
    // Picks up the outcome of the open, which openReadOnly does not hand back.
    int code = sqlite3_errcode(db);
    std::optional<StoreError> failure;
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(db, int(busyTimeout.count()));
        QString finding;
        if ((code = StoreSql::quickCheck(db, &finding)) != SQLITE_OK)
            failure = damage(code & 0xff, QStringLiteral("The integrity check found: ") + finding);
        else if (!logBelongsToStore(configuration_.filePath, db))
            failure = damage(
                SQLITE_CORRUPT, QStringLiteral("The write-ahead log beside the store was written for another database."));
        // The first finding is kept: once failure is set, the remaining entities are skipped. A
        // table without columns does not exist yet and is left to prepare. Columns the schema does
        // not know are no reason to refuse.
        for (const EntityDescription* entity : schema_) {
            const QStringList present = tableColumns(db, entity->name);
            if (failure || present.isEmpty())
                continue;
            for (const QString& column : expectedColumns(*entity))
                if (!present.contains(column)) {
                    failure = damage(SQLITE_CORRUPT,
                        QStringLiteral("The table ") + entity->name + QStringLiteral(" lacks the column ") + column
                            + QLatin1Char('.'));
                    break;
                }
        }
    } else {
        failure = sqliteFailure(db, code, QStringLiteral("The store could not be opened."));
    }
    sqlite3_close_v2(db);
    return failure;
}

void ObjectStore::removeUnreferencedSupportFiles(sqlite3* db) const
{
    // isDir follows links, so the link test is needed as well: cleanup must not delete files in a
    // folder elsewhere.
    if (!QFileInfo(supportDirectory_).isDir() || QFileInfo(supportDirectory_).isSymLink())
        return;
    QSet<QString> referenced;
    for (const EntityDescription* entity : schema_) {
        for (int index : StoreSql::columns(*entity)) {
            const AttributeDescription& attribute = entity->attributes[index];
            if (!attribute.external)
                continue;
            const QString column = StoreSql::quoted(attribute.name);
            // Only text cells hold file names; a value kept in its row has another type and must
            // not be read as a name.
            const QByteArray sql = (QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ")
                + StoreSql::quoted(entity->name) + QStringLiteral(" WHERE typeof(") + column + QStringLiteral(") = 'text'"))
                                       .toUtf8();
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
                // Without the full list nothing is known to be unreferenced.
                sqlite3_finalize(statement);
                return;
            }
            while (sqlite3_step(statement) == SQLITE_ROW)
                referenced.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
            sqlite3_finalize(statement);
        }
    }
    const QDir folder(supportDirectory_);
    // Hidden files have to be listed, since an interrupted write leaves ".<name>.partial", which
    // no row refers to.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!referenced.contains(name))
            QFile::remove(folder.filePath(name));
}

void ObjectStore::tightenPermissions() const
{
    const QFileInfo file(configuration_.filePath);
    // A folder needs the execute bit to be entered, hence 0700 where files get 0600. This is the
    // folder holding the store, so whatever else lies in it is closed to other users too.
    restrictTo(file.absolutePath(), 0700);
    for (const char* suffix : {"", "-wal", "-shm"})
        setOwnerOnly(configuration_.filePath + QLatin1String(suffix));
    restrictTo(supportDirectory_, 0700);
    // restrictTo leaves the link alone, but listing would go through it and change files in its
    // target.
    if (QFileInfo(supportDirectory_).isSymLink())
        return;
    for (const QString& name : QDir(supportDirectory_).entryList(QDir::Files | QDir::Hidden | QDir::System))
        setOwnerOnly(supportDirectory_ + QLatin1Char('/') + name);
}

ObjectStore::ObjectStore(std::vector<const EntityDescription*> schema, StoreConfiguration configuration)
    : schema_(std::move(schema))
    , configuration_(std::move(configuration))
{
    // Reads the member, as the parameter has been moved from. "/data/default.store" gives
    // "/data/.default_SUPPORT".
    if (!configuration_.inMemory) {
        const QFileInfo file(configuration_.filePath);
        supportDirectory_ = file.absolutePath() + QLatin1Char('/') + supportDirectoryName(file.fileName());
    }
}

ObjectStore::~ObjectStore()
{
    // The context holds a pointer to this store, so it goes while the store is whole. Left to
    // member order, saveNotifier_ would be destroyed before it.
    mainContext_.reset();
    if (keeper_)
        sqlite3_close_v2(keeper_);
}

std::shared_ptr<ObjectStore> ObjectStore::open(
    std::vector<const EntityDescription*> schema, StoreConfiguration configuration, StoreError* error)
{
    // Decides which branch prepare takes, whatever the caller passed.
    configuration.inMemory = false;
    std::shared_ptr<ObjectStore> store(new ObjectStore(std::move(schema), std::move(configuration)));
    // prepare writes its error without a null test, so it gets a local one even when the caller
    // wants none.
    StoreError failure;
    if (!store->prepare(&failure)) {
        if (error)
            *error = failure;
        return nullptr;
    }
    return store;
}

std::shared_ptr<ObjectStore> ObjectStore::openInMemory(std::vector<const EntityDescription*> schema, StoreError* error)
{
    StoreConfiguration configuration{QStringLiteral("memory"), QString(), true};
    // memoryUri_ must be set before prepare, which connects through it. The fresh UUID keeps the
    // databases of two stores apart.
    std::shared_ptr<ObjectStore> store(new ObjectStore(std::move(schema), std::move(configuration)));
    // A named in-memory database that every connection of this process can open.
    store->memoryUri_ =
        QStringLiteral("file:/stovary-") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral("?vfs=memdb");
    StoreError failure;
    if (!store->prepare(&failure)) {
        if (error)
            *error = failure;
        return nullptr;
    }
    return store;
}

QString ObjectStore::supportDirectoryName(const QString& storeFileName)
{
    // Only the last suffix is dropped: "a.b.store" gives ".a.b_SUPPORT".
    return QLatin1Char('.') + QFileInfo(storeFileName).completeBaseName() + QStringLiteral("_SUPPORT");
}

// The caller owns the connection and must close it. It is opened without SQLite's mutex, so two
// threads must not use it at once. The file branch omits the create flag: a store file that has
// vanished is an error, not a new empty database.
sqlite3* ObjectStore::openConnection(StoreError* error) const
{
    sqlite3* db = nullptr;
    int code = SQLITE_OK;
    if (isInMemory()) {
        code = sqlite3_open_v2(memoryUri_.toUtf8().constData(), &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    } else {
        code = sqlite3_open_v2(QFile::encodeName(configuration_.filePath).constData(), &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    if (code != SQLITE_OK) {
        if (error)
            *error = sqliteFailure(db, code, QStringLiteral("The store could not be opened."));
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, int(busyTimeout.count()));
    // This setting is not stored in the database, so each connection needs it. With a write-ahead
    // log it syncs at checkpoints rather than at every commit.
    run(db, "PRAGMA synchronous=NORMAL", &code);
    return db;
}

// error must not be null. On success an in-memory store keeps the connection used here, while a
// file store closes it.
bool ObjectStore::prepare(StoreError* error)
{
    sqlite3* db = nullptr;
    int code = SQLITE_OK;
    if (isInMemory()) {
        code = sqlite3_open_v2(
            memoryUri_.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    } else {
        // Asked before the writable open, which creates a missing file.
        const bool existed = QFileInfo::exists(configuration_.filePath);
        // Before SQLite opens anything: a log or index it creates takes the
        // store file's permissions.
        tightenPermissions();
        if (existed && hasForeignHeader(configuration_.filePath)) {
            *error = sqliteFailure(nullptr, SQLITE_NOTADB, QStringLiteral("The store could not be opened."));
            return false;
        }
        if (existed) {
            if (auto failure = checkExistingStore()) {
                *error = std::move(*failure);
                return false;
            }
        }
        code = sqlite3_open_v2(QFile::encodeName(configuration_.filePath).constData(), &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // SQLite creates the file with permissions subject to the process's umask. They are
        // narrowed before the switch to the write-ahead log, whose files copy them.
        if (!existed)
            setOwnerOnly(configuration_.filePath);
    }
    // Builds the error while db is still open, then closes it without a checkpoint so that a log
    // stays where it is.
    auto fail = [&](int failing) {
        *error = sqliteFailure(db, failing, QStringLiteral("The store could not be opened."));
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        return false;
    };
    if (code != SQLITE_OK)
        return fail(code);
    // A store SQLite could open for reading only would lose every capture.
    if (!isInMemory() && sqlite3_db_readonly(db, "main") == 1)
        return fail(SQLITE_READONLY);
    sqlite3_busy_timeout(db, int(busyTimeout.count()));
    // Reading the schema is what tells a database from another file (code 26)
    // or a damaged one (code 11).
    if ((code = probe(db, QStringLiteral("SELECT count(*) FROM sqlite_master"))) != SQLITE_OK)
        return fail(code);
    // The mode is recorded in the database file, so later connections find it already set.
    if (!isInMemory() && !run(db, "PRAGMA journal_mode=WAL", &code))
        return fail(code);
    sqlite3_stmt* versionQuery = nullptr;
    int version = 0;
    if ((code = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &versionQuery, nullptr)) == SQLITE_OK
        && sqlite3_step(versionQuery) == SQLITE_ROW)
        version = sqlite3_column_int(versionQuery, 0);
    sqlite3_finalize(versionQuery);
    if (code != SQLITE_OK)
        return fail(code);
    // With schemaVersion at 1, a store marked 2 stops here, before any table is created or
    // altered.
    if (version > schemaVersion) {
        *error = StoreError{StoreError::storeDomain, StoreError::OpenFailed,
            QStringLiteral("The store was made by a newer version."), {}, {}};
        sqlite3_close_v2(db);
        return false;
    }
    // A blank database reports version 0, so creation and upgrade share this path.
    if (version < schemaVersion) {
        // Migrations run in one transaction: a store is never left half-updated.
        if (!run(db, "BEGIN IMMEDIATE", &code))
            return fail(code);
        // Once ok is false, no further statement runs, which leaves code at the first failure.
        bool ok = true;
        for (const EntityDescription* entity : schema_) {
            ok = ok && run(db, StoreSql::createTable(*entity).toUtf8().constData(), &code);
            for (const QString& index : StoreSql::createIndexes(*entity))
                ok = ok && run(db, index.toUtf8().constData(), &code);
        }
        // The version is part of the transaction, so it can only be committed together with the
        // tables it stands for.
        ok = ok && run(db, QByteArray("PRAGMA user_version=" + QByteArray::number(schemaVersion)).constData(), &code);
        if (!ok) {
            // The rollback overwrites code, so the failure is saved first.
            const int failing = code;
            run(db, "ROLLBACK", &code);
            return fail(failing);
        }
        if (!run(db, "COMMIT", &code))
            return fail(code);
    }
    // Catches a store that is marked current yet lacks a table, which checkExistingStore passes
    // over.
    for (const EntityDescription* entity : schema_)
        if ((code = probe(db, QStringLiteral("SELECT count(*) FROM ") + StoreSql::quoted(entity->name))) != SQLITE_OK)
            return fail(code);
    if (isInMemory()) {
        // SQLite drops a shared in-memory database with its last connection, so this one stays
        // open until the destructor.
        keeper_ = db;
    } else {
        // Selects from the entity tables, so it has to wait until they are known to exist.
        removeUnreferencedSupportFiles(db);
        setOwnerOnly(configuration_.filePath + QStringLiteral("-wal"));
        setOwnerOnly(configuration_.filePath + QStringLiteral("-shm"));
        sqlite3_close_v2(db);
    }
    return true;
}

// Creation takes no lock, so calls belong on one thread. The reference is valid as long as the
// store.
ModelContext& ObjectStore::mainContext()
{
    if (!mainContext_)
        mainContext_.reset(new ModelContext(this));
    return *mainContext_;
}

std::optional<QString> ObjectStore::writeExternalFile(const QByteArray& bytes) const
{
    // A value of exactly the limit still stays in its row.
    if (isInMemory() || bytes.size() <= StoreSql::inlineExternalLimit)
        return std::nullopt;
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!writeSupportFile(name, bytes))
        return std::nullopt;
    return name;
}

bool ObjectStore::writeSupportFile(const QString& name, const QByteArray& bytes) const
{
    const QString& directory = supportDirectory_;
    // An empty directory marks a store in memory. mkpath also succeeds when the folder is already
    // there.
    if (directory.isEmpty() || !QDir().mkpath(directory))
        return false;
    QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Written under a hidden name and given its own only when complete: a
    // full disk or a killed process never leaves a partial value behind a
    // name a row could refer to, and the next open removes the leftover.
    const QString partial = directory + QStringLiteral("/.") + name + QStringLiteral(".partial");
    QFile file(partial);
    // NewOnly fails if the name is taken, so an existing file or link is never written through.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // Narrowed before the first byte is written, so the value is not readable by others in
    // between.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QFile buffers, so a full disk may show only at the flush; a short write counts as failure
    // too.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // QFile::rename does not replace an existing file: if the name is taken, that file stays, the
    // partial one is removed and the call fails.
    if (written && QFile::rename(partial, directory + QLatin1Char('/') + name))
        return true;
    QFile::remove(partial);
    return false;
}
