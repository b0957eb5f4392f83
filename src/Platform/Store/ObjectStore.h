#pragma once

#include "Platform/Store/EntityDescription.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Store/StoreSaveNotifier.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class ModelContext;
struct sqlite3;

// Where and how a store keeps its data.
struct StoreConfiguration {
    // Display name of the store (the file name for a store on disk).
    QString name;
    // The database file; empty for a store held in memory.
    QString filePath;
    bool inMemory = false;
};

// The object store: an SQLite 3 database (write-ahead log) holding one table
// per entity, one row per object, one column per attribute. External
// attributes are files in the support folder beside the database
// (".<base name>_SUPPORT"). Each ModelContext opens its own connection.
class ObjectStore {
public:
    static constexpr int schemaVersion = 1;

    // Opens (creating when missing) the store and brings its schema up to
    // date. An existing store is first examined through a read-only
    // connection that never checkpoints (so a failed open changes no file):
    // SQLite's quick check and the columns of each existing table. A file
    // that is not a readable database, fails the check or lacks a column
    // fails here with an error whose cause carries SQLite code 26 or 11; a
    // store SQLite can only read fails with code 8. Every open restricts the
    // folder, the store, its log, index and support files to the owner.
    // Returns nullptr on failure.
    static std::shared_ptr<ObjectStore> open(
        std::vector<const EntityDescription*> schema, StoreConfiguration configuration, StoreError* error = nullptr);
    // A store that lives in this process's memory only.
    static std::shared_ptr<ObjectStore> openInMemory(
        std::vector<const EntityDescription*> schema, StoreError* error = nullptr);

    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    const StoreConfiguration& configuration() const { return configuration_; }
    bool isInMemory() const { return configuration_.inMemory; }
    const std::vector<const EntityDescription*>& schema() const { return schema_; }
    // The folder of external attribute files; empty for a store in memory.
    const QString& supportDirectory() const { return supportDirectory_; }
    // The name of the support folder for a store file name: ".default_SUPPORT" for "default.store".
    static QString supportDirectoryName(const QString& storeFileName);

    // The context of the main thread, created on first use and owned by the store.
    ModelContext& mainContext();
    // Emits after each save of any of the store's contexts, on the saving thread.
    StoreSaveNotifier& saveNotifier() const { return *saveNotifier_; }

    // Writes a large external value as a file of the support folder ahead of
    // the save that stores it, so that the save need not (a worker thread
    // may call this while a context saves). Returns the file's name, to be
    // handed to the object with the value (PersistentModel::adoptExternalFile);
    // nothing for a store in memory, a value small enough to be kept in its
    // row, or a failed write. A file no row comes to refer to is removed
    // when the store is next opened.
    std::optional<QString> writeExternalFile(const QByteArray& bytes) const;
    // Writes bytes as the support file name; false on failure, leaving no
    // file behind that name.
    bool writeSupportFile(const QString& name, const QByteArray& bytes) const;

    // Opens a new connection to the store (busy timeout set); nullptr on failure.
    sqlite3* openConnection(StoreError* error) const;

    // The column names of table as the database at db has them; empty when there is no such table.
    static QStringList tableColumns(sqlite3* db, const QString& table);
    // The primary key and the persisted columns of entity.
    static QStringList expectedColumns(const EntityDescription& entity);

private:
    ObjectStore(std::vector<const EntityDescription*> schema, StoreConfiguration configuration);
    bool prepare(StoreError* error);
    std::optional<StoreError> checkExistingStore() const;
    void tightenPermissions() const;
    // Support files no row names (a write cut short, a value whose row went
    // in a crash) are removed at open.
    void removeUnreferencedSupportFiles(sqlite3* db) const;

    std::vector<const EntityDescription*> schema_;
    StoreConfiguration configuration_;
    QString memoryUri_;
    QString supportDirectory_;
    // Keeps an in-memory database alive between contexts.
    sqlite3* keeper_ = nullptr;
    std::unique_ptr<ModelContext> mainContext_;
    const std::unique_ptr<StoreSaveNotifier> saveNotifier_ = std::make_unique<StoreSaveNotifier>();
};
