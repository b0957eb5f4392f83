#pragma once

#include <QString>

#include <optional>

// What opening the history store had to do at start; set at most once.
struct StoreRecovery {
    // The history of this process is held in memory only.
    bool isInMemory = false;
    // The dated folder inside "Unreadable Stores" the old store files were moved into.
    std::optional<QString> keptFilesAt;
    // Another running copy was found and is taken to hold the store.
    bool otherInstanceRunning = false;
    // The items that could still be read from the unreadable store and were
    // copied into the fresh one.
    qint64 salvagedItems = 0;
    // The shared data folder could not be written, so the history lives in
    // this fallback folder instead (the store in the data folder is left alone).
    std::optional<QString> fallbackFolder;

    bool operator==(const StoreRecovery&) const = default;
};
