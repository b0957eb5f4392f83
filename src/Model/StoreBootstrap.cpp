/*
 * Finds a place for the history store, opens it once and hands out the same container afterwards.
 * A store that cannot be read is moved to a recovery folder, a new one is opened at the old path
 * and the readable items are copied across; where that is not possible the history lives in
 * memory. What happened is kept in storeRecovery_, which is filled during opening, so presenting
 * it makes sense only after sharedModelContainer(). On quit the changes are saved first and the
 * write-ahead log is folded into the file second.
 */
#include "Model/StoreBootstrap.h"

#include "Model/ClipboardItem.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Log.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreSalvage.h"
#include "Platform/Desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <system_error>
#include <thread>

#include <sqlite3.h>

namespace {
const QString groupIdentifier = QStringLiteral("group.com.orvalent.stovary");
// Bounds the walk through nested causes in isUnreadableStoreError.
constexpr int maxExaminedErrors = 32;
// How long the other copy gets to let go of the store after it agreed to quit.
constexpr std::chrono::milliseconds otherCopyQuitWait{500};

void logStore(const QString& message)
{
    Log::system(QStringLiteral("[store] ") + message);
}

std::vector<const EntityDescription*> historySchema()
{
    return {&ClipboardItem::entityDescription()};
}

std::unique_ptr<StoreBootstrap>& sharedBootstrap()
{
    static std::unique_ptr<StoreBootstrap> bootstrap;
    return bootstrap;
}

void setOwnerOnlyFolder(const QString& path)
{
    // Execute is included because a folder cannot be entered without it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A damaged image (11), no database (26), or one SQLite can only read (8):
// a store that would take no captures is recovered like a damaged one.
bool isUnreadableCode(int code)
{
    return code == 11 || code == 26 || code == 8;
}

// Looks for one row of the item table; true also when the file is no store
// that can be read.
bool storeFileHoldsItems(const QString& file)
{
    sqlite3* db = nullptr;
    // The encoded URL escapes characters such as ? and # in the path, which SQLite would otherwise
    // take as the start of the URI's query or fragment.
    const QByteArray uri = QUrl::fromLocalFile(file).toEncoded() + "?mode=ro";
    // Only a query that runs and finds no row turns this to false. A failed open, a missing table
    // or a read error leaves it true, so doubt counts as history being present.
    bool holds = true;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        // Closing the last connection normally checkpoints the log; this look at the file must
        // leave that to the real store.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        const QByteArray query = "SELECT 1 FROM \"" + ClipboardItem::entityDescription().name.toUtf8() + "\" LIMIT 1";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query.constData(), -1, &statement, nullptr) == SQLITE_OK)
            holds = sqlite3_step(statement) != SQLITE_DONE;
        sqlite3_finalize(statement);
    }
    // SQLite can hand back a handle even when opening failed, so the close stands outside the
    // success branch.
    sqlite3_close_v2(db);
    return holds;
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString describe(const std::error_code& error)
{
    return QString::fromStdString(error.message());
}
} // namespace

StoreBootstrap::Environment StoreBootstrap::systemEnvironment()
{
    Environment environment;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty location leaves groupContainer unset, and historyStoreURL then goes directly to
    // applicationSupport.
    if (!data.isEmpty())
        environment.groupContainer = data;
    environment.applicationSupport = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Builds a new SingleInstance at each call, so the answer describes the moment of asking and
    // not the start of the program.
    environment.isAnotherCopyRunning = [] {
        return SingleInstance(SingleInstance::defaultDirectories()).isAnotherCopyRunning();
    };
    return environment;
}

StoreBootstrap::StoreBootstrap(Environment environment)
    : environment_(std::move(environment))
{
}

StoreBootstrap& StoreBootstrap::shared()
{
    auto& bootstrap = sharedBootstrap();
    if (!bootstrap)
        bootstrap = std::make_unique<StoreBootstrap>();
    return *bootstrap;
}

void StoreBootstrap::setSharedEnvironment(Environment environment)
{
    // Destroys the previous shared instance, so references obtained from shared() earlier become
    // invalid. Call this before anything uses the store.
    sharedBootstrap() = std::make_unique<StoreBootstrap>(std::move(environment));
}

std::shared_ptr<ObjectStore> StoreBootstrap::sharedModelContainer()
{
    // Concurrent first callers wait here until one of them has finished opening. This also fixes
    // storeRecovery_, as later calls do not open again.
    std::call_once(opened_, [this] { container_ = openHistoryStore(); });
    return container_;
}

bool StoreBootstrap::prepareStoreDirectory(const QString& storeFile)
{
    const QString folder = QFileInfo(storeFile).absolutePath();
    // Only a folder created here gets owner-only permissions; an existing one keeps those it has.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        setOwnerOnlyFolder(folder);
    const QFileInfo info(folder);
    return info.exists() && info.isDir() && info.isWritable();
}

std::optional<QString> StoreBootstrap::historyStoreURL()
{
    if (!environment_.groupContainer) {
        logStore(QStringLiteral("App group '") + groupIdentifier
            + QStringLiteral("' is unavailable, falling back to Application Support."));
    } else {
        const QString url = *environment_.groupContainer + QStringLiteral("/Stovary/") + storeFileName;
        if (prepareStoreDirectory(url))
            return url;
        logStore(QStringLiteral("App group folder is not writable, falling back to Application Support."));
    }
    if (!environment_.applicationSupport.isEmpty()) {
        const QString url = environment_.applicationSupport + QStringLiteral("/Stovary/") + storeFileName;
        if (prepareStoreDirectory(url)) {
            // A second history the user must hear of: the usual one is not lost.
            if (environment_.groupContainer)
                fallbackFolder_ = QFileInfo(url).absolutePath();
            return url;
        }
    }
    logStore(QStringLiteral("Application Support is not writable either, the history stays in memory."));
    return std::nullopt;
}

bool StoreBootstrap::historyHoldsItems() const
{
    for (const QString& folder : {environment_.groupContainer.value_or(QString()), environment_.applicationSupport}) {
        const QString file = folder + QStringLiteral("/Stovary/") + storeFileName;
        // Both possible places are examined, whichever is in use. A missing file has size 0 and
        // counts as empty, and an unset group container gives an empty folder name, which is
        // skipped.
        if (!folder.isEmpty() && QFileInfo(file).size() > 0 && storeFileHoldsItems(file))
            return true;
    }
    return false;
}

bool StoreBootstrap::isUnreadableStoreError(const StoreError& error)
{
    // An explicit stack replaces recursion. It holds pointers into the caller's error, which
    // outlives the loop, so no nested error is copied.
    std::vector<const StoreError*> work{&error};
    int examined = 0;
    while (!work.empty()) {
        const StoreError* current = work.back();
        work.pop_back();
        // After 32 errors without a match the answer is false, and openStore then leaves the file
        // where it is instead of moving it aside.
        if (examined == maxExaminedErrors)
            return false;
        if (current->domain == StoreError::sqliteDomain && isUnreadableCode(current->code))
            return true;
        const QVariant code = current->userInfo.value(StoreError::sqliteCodeKey);
        // The validity test matters because an absent entry would convert to 0, as if a code had
        // been given.
        if (code.isValid() && isUnreadableCode(code.toInt()))
            return true;
        if (current->domain == StoreError::fileDomain && current->code == StoreError::fileReadCorrupt)
            return true;
        for (const StoreError& cause : current->underlying)
            work.push_back(&cause);
        ++examined;
    }
    return false;
}

std::optional<QString> StoreBootstrap::moveStoreAside(const QString& storeFile)
{
    const QFileInfo store(storeFile);
    const QString folder = store.absolutePath();
    // The C locale keeps the digits independent of the user's language, and hyphens replace colons
    // in the time, as in "2031-04-05 16-07-08".
    const QString stamp = QLocale::c().toString(Clock::shared().now().toLocalTime(), QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString target = folder + QLatin1Char('/') + recoveryFolderName + QLatin1Char('/') + stamp;
    std::error_code error;
    std::filesystem::create_directories(fsPath(target), error);
    if (error) {
        logStore(QStringLiteral("Could not create ") + target + QStringLiteral(": ") + describe(error));
        return std::nullopt;
    }
    setOwnerOnlyFolder(folder + QLatin1Char('/') + recoveryFolderName);
    setOwnerOnlyFolder(target);
    const QString name = store.fileName();
    // The log can hold committed changes that are not yet in the main file, so it has to travel
    // along for the salvage. Left behind, it would also lie beside the new store of the same name.
    // The main file comes first because its failure ends the loop.
    const QStringList names{
        name, name + QStringLiteral("-wal"), name + QStringLiteral("-shm"), ObjectStore::supportDirectoryName(name)};
    bool moved = false;
    for (const QString& each : names) {
        const QString source = folder + QLatin1Char('/') + each;
        // exists() follows links and is false for one whose target is gone; the second test still
        // gets such a link moved.
        if (!QFileInfo::exists(source) && !QFileInfo(source).isSymLink())
            continue;
        const QString destination = target + QLatin1Char('/') + each;
        std::error_code moveError;
        // rename() would silently replace a file already there: refuse instead.
        if (QFileInfo::exists(destination))
            moveError = std::make_error_code(std::errc::file_exists);
        else
            std::filesystem::rename(fsPath(source), fsPath(destination), moveError);
        if (!moveError) {
            moved = true;
            continue;
        }
        logStore(QStringLiteral("Could not move ") + each + QStringLiteral(" aside: ") + describe(moveError));
        // If the main file stays, its companions must stay with it. A companion that fails is only
        // logged, and the rest are still tried.
        if (each == name)
            break;
    }
    if (moved)
        return target;
    // Nothing was moved, so the stamped folder is empty and can go; rmdir would not remove one
    // with contents.
    QDir().rmdir(target);
    return std::nullopt;
}

std::shared_ptr<ObjectStore> StoreBootstrap::openInMemory()
{
    StoreError error;
    auto store = ObjectStore::openInMemory(historySchema(), &error);
    // Memory is the last resort, so a failure here ends the program, and callers can rely on a
    // non-null store.
    if (!store)
        qFatal("The in-memory history store could not be created: %s", qUtf8Printable(error.description()));
    return store;
}

std::shared_ptr<ObjectStore> StoreBootstrap::openHistoryStore()
{
    auto store = openStore();
    if (fallbackFolder_) {
        // The fallback store may have opened without trouble, leaving no recovery yet; a default
        // one is then created to carry the folder. An existing one keeps its other values.
        StoreRecovery recovery = storeRecovery_.value_or(StoreRecovery{});
        recovery.fallbackFolder = fallbackFolder_;
        storeRecovery_ = recovery;
    }
    return store;
}

std::shared_ptr<ObjectStore> StoreBootstrap::openStore()
{
    const std::optional<QString> url = historyStoreURL();
    if (!url) {
        // In this method the first value is true exactly where an in-memory store is returned;
        // saveHistoryStoreOnQuit reads it as isInMemory.
        storeRecovery_ = StoreRecovery{true, std::nullopt, false};
        return openInMemory();
    }
    const StoreConfiguration configuration{storeFileName, *url, false};
    StoreError error;
    if (auto store = ObjectStore::open(historySchema(), configuration, &error))
        return store;
    logStore(QStringLiteral("Could not open ") + *url + QStringLiteral(": ") + error.description());
    auto anotherCopy = [this] { return environment_.isAnotherCopyRunning && environment_.isAnotherCopyRunning(); };
    // Other failures do not show that the file is damaged, so it stays in place and this session
    // alone runs in memory.
    if (!isUnreadableStoreError(error)) {
        storeRecovery_ = StoreRecovery{true, std::nullopt, anotherCopy()};
        return openInMemory();
    }
    // The other copy may have the same file open, and moving it would pull the store away from
    // under it. This check must therefore precede moveStoreAside.
    if (anotherCopy()) {
        storeRecovery_ = StoreRecovery{true, std::nullopt, true};
        return openInMemory();
    }
    const std::optional<QString> kept = moveStoreAside(*url);
    if (!kept) {
        storeRecovery_ = StoreRecovery{true, std::nullopt, false};
        return openInMemory();
    }
    // The damaged file has left this path, so the same configuration now starts a new store there.
    if (auto store = ObjectStore::open(historySchema(), configuration, nullptr)) {
        // Reads from the moved file, which kept its name inside the recovery folder.
        const qint64 salvaged = StoreSalvage::salvage(*kept + QLatin1Char('/') + storeFileName, *store);
        if (salvaged > 0)
            logStore(QStringLiteral("Copied %1 readable items of the old history into the new one").arg(salvaged));
        storeRecovery_ = StoreRecovery{false, kept, false, salvaged};
        return store;
    }
    // Even without a new store the recovery carries the folder, since the old files now lie there.
    storeRecovery_ = StoreRecovery{true, kept, false};
    return openInMemory();
}

void StoreBootstrap::presentStoreRecoveryIfNeeded(std::function<void(const StoreRecovery&)> show)
{
    if (!storeRecovery_ || !show)
        return;
    const StoreRecovery recovery = *storeRecovery_;
    // The zero timer defers show until control is back in the event loop, and the copy keeps it
    // independent of this object. Nothing marks the recovery as shown, so a second call shows it
    // again.
    QTimer::singleShot(0, QCoreApplication::instance(), [show = std::move(show), recovery] { show(recovery); });
}

void StoreBootstrap::saveHistoryStoreOnQuit()
{
    // Opens the store if nobody has asked for it yet, which also settles storeRecovery_ before it
    // is tested below.
    if (auto store = sharedModelContainer())
        store->mainContext().save();
    if (!(storeRecovery_ && storeRecovery_->isInMemory))
        checkpointStoreWAL();
}

void StoreBootstrap::checkpointStoreWAL()
{
    auto store = sharedModelContainer();
    if (!store || store->isInMemory() || store->configuration().filePath.isEmpty())
        return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(store->configuration().filePath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void StoreBootstrap::terminateDuplicateInstances(const SingleInstance& instance)
{
    // Blocks the calling thread for 500 ms, but only if the other copy agreed to quit. To be of
    // use this has to run before the first sharedModelContainer().
    if (instance.requestQuitOfOtherCopy())
        std::this_thread::sleep_for(otherCopyQuitWait);
}
