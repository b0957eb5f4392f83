/*
 * Finds a height that a pinned section can start from at a given width, by scanning the stored
 * entries for the widest measurement that still fits.
 */
#include "Panel/State/Layout/PinnedHeightCache.h"

#include <QHashFunctions>

size_t qHash(const PinnedHeightCache::Key& key, size_t seed)
{
    return qHashMulti(seed, key.title, AppSettings::rawValue(key.viewMode), key.pinSignature, key.width);
}

std::optional<qreal> PinnedHeightCache::lookup(const Key& key) const
{
    std::optional<int> bestWidth;
    std::optional<qreal> best;
    entries_.forEach([&](const Key& stored, qreal height) {
        if (stored.title != key.title || stored.viewMode != key.viewMode || stored.pinSignature != key.pinSignature)
            return;
        // Keeps the widest fit whatever the visiting order: with 200, 400 and 300 stored and 350
        // asked for, 300 wins.
        if (stored.width > key.width || (bestWidth && stored.width <= *bestWidth))
            return;
        bestWidth = stored.width;
        best = height;
    });
    return best;
}

void PinnedHeightCache::store(const Key& key, qreal height)
{
    entries_.store(key, height);
}
