/*
 * Keeps a map of entries and a list of their keys in step, so the front of the list names the next
 * entry to drop; a look-up leaves that order alone.
 */
#include "Recognition/Links/LinkMetadataCache.h"

LinkMetadataCache::LinkMetadataCache(int capacity)
    : capacity_(capacity)
{
}

std::optional<LinkMetadata> LinkMetadataCache::find(const QString& key) const
{
    const auto it = entries_.constFind(key);
    if (it == entries_.constEnd())
        return std::nullopt;
    return *it;
}

void LinkMetadataCache::store(const QString& key, const LinkMetadata& metadata)
{
    if (entries_.contains(key))
        order_.removeOne(key);
    entries_.insert(key, metadata);
    order_.append(key);
    // With capacity 2, storing a, b, a, c drops b.
    while (entries_.size() > capacity_ && !order_.isEmpty())
        entries_.remove(order_.takeFirst());
}

void LinkMetadataCache::clear()
{
    entries_.clear();
    order_.clear();
}
