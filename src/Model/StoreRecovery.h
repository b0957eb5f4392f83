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

    bool operator==(const StoreRecovery&) const = default;
};
