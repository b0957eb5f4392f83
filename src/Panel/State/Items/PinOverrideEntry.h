#pragma once

#include <QDateTime>
#include <QHash>
#include <QUuid>

#include <optional>

// The pin state the panel shows for an item before the store has caught up
// with a pin or unpin.
struct PinOverrideEntry {
    bool isPinned = false;
    std::optional<QDateTime> pinnedTimestamp;

    friend bool operator==(const PinOverrideEntry&, const PinOverrideEntry&) = default;
};

// Per item identifier.
using PinOverrides = QHash<QUuid, PinOverrideEntry>;
