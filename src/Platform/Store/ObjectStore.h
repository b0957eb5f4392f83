#pragma once

#include "Platform/Store/EntityDescription.h"
#include "Platform/Store/StoreError.h"

#include <QString>

#include <memory>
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
    // date. A file that is not a readable database fails here with an error
    // whose cause carries SQLite code 26 or 11. Returns nullptr on failure.
    static std::shared_ptr<ObjectStore> open(std::vector<const EntityDescription*> schema,
        StoreConfiguration configuration, StoreError* error = nullptr);
    // A store that lives in this process's memory only.
    static std::shared_ptr<ObjectStore> openInMemory(std::vector<const EntityDescription*> schema,
        StoreError* error = nullptr);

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

    // Opens a new connection to the store (busy timeout set); nullptr on failure.
    sqlite3* openConnection(StoreError* error) const;

private:
    ObjectStore(std::vector<const EntityDescription*> schema, StoreConfiguration configuration);
    bool prepare(StoreError* error);

    std::vector<const EntityDescription*> schema_;
    StoreConfiguration configuration_;
    QString memoryUri_;
    QString supportDirectory_;
    // Keeps an in-memory database alive between contexts.
    sqlite3* keeper_ = nullptr;
    std::unique_ptr<ModelContext> mainContext_;
};
