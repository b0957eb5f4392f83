#pragma once

#include "Model/StoreRecovery.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/StoreError.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class SingleInstance;

// Finds, opens and, when it is unreadable, recovers the history store; saves
// and checkpoints it at quit. Runs on the main thread. "[store] " lines go to
// the system log.
class StoreBootstrap {
public:
    // Where the store may live, and how to tell whether another copy runs.
    struct Environment {
        // The shared data folder (XDG data home); absent when there is none.
        std::optional<QString> groupContainer;
        // The fallback folder (XDG config home).
        QString applicationSupport;
        std::function<bool()> isAnotherCopyRunning;
    };
    // The XDG folders; another copy is probed through the default lock file,
    // which is right only while this process does not hold that lock itself.
    static Environment systemEnvironment();

    explicit StoreBootstrap(Environment environment = systemEnvironment());
    // The process's bootstrap over the system environment.
    static StoreBootstrap& shared();
    // Replaces the shared bootstrap's environment before first use (tests, start-up wiring).
    static void setSharedEnvironment(Environment environment);

    static inline const QString storeFileName = QStringLiteral("default.store");
    static inline const QString recoveryFolderName = QStringLiteral("Unreadable Stores");

    // The history container, opened once on first use.
    std::shared_ptr<ObjectStore> sharedModelContainer();
    // Opens the store, recovering or falling back to memory; always returns a
    // store. Rows still readable in an unreadable store are copied into the
    // fresh one; a store in the fallback folder is reported like a recovery.
    std::shared_ptr<ObjectStore> openHistoryStore();
    std::optional<QString> historyStoreURL();
    // Whether a store file where historyStoreURL looks holds items, read
    // without opening it for writing or creating anything. A store that
    // cannot be read counts as holding some: it may, and it proves an earlier
    // start either way.
    bool historyHoldsItems() const;
    // The store file's folder exists (created 0700 when missing), is a folder and is writable.
    static bool prepareStoreDirectory(const QString& storeFile);
    static bool isUnreadableStoreError(const StoreError& error);
    // Moves the store and its companions into "Unreadable Stores/<stamp>";
    // the dated folder, or nothing when nothing was moved.
    std::optional<QString> moveStoreAside(const QString& storeFile);

    const std::optional<StoreRecovery>& storeRecovery() const { return storeRecovery_; }
    // Queues show(recovery) on the main thread when the store did not open normally.
    void presentStoreRecoveryIfNeeded(std::function<void(const StoreRecovery&)> show);
    // Saves the main context and, for a store on disk, checkpoints its log.
    void saveHistoryStoreOnQuit();
    void checkpointStoreWAL();

    // Asks a running copy to quit through its socket and, when it answered, waits 0.5 s.
    static void terminateDuplicateInstances(const SingleInstance& instance);

private:
    std::shared_ptr<ObjectStore> openStore();
    std::shared_ptr<ObjectStore> openInMemory();

    Environment environment_;
    std::once_flag opened_;
    std::shared_ptr<ObjectStore> container_;
    std::optional<StoreRecovery> storeRecovery_;
    std::optional<QString> fallbackFolder_;
};
