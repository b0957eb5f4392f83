#pragma once

#include "Model/AppSettings.h"
#include "Panel/State/Layout/StoreOrderedCache.h"

#include <QString>

#include <cstdint>
#include <optional>

// How tall the expanded pinned section of a column was, with exactly these
// pins in this mode at a width, whichever column view measured it. Holds the
// 32 heights stored last. The panel has one, which all its columns share.
class PinnedHeightCache {
public:
    struct Key {
        QString title;
        AppSettings::ColumnViewMode viewMode = AppSettings::ColumnViewMode::list;
        std::uint64_t pinSignature = 0;
        int width = 0;

        bool operator==(const Key&) const = default;
    };

    static constexpr qsizetype capacity = 32;

    // The height stored for the same title, mode and pins at the widest
    // width not above the key's: a section measured narrower seeds a wider
    // column, never the other way round.
    std::optional<qreal> lookup(const Key& key) const;
    void store(const Key& key, qreal height);
    void clear() { entries_.clear(); }

private:
    StoreOrderedCache<Key, qreal> entries_{capacity};
};

size_t qHash(const PinnedHeightCache::Key& key, size_t seed = 0);
