#pragma once

#include "Recognition/Links/LinkMetadata.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Link previews by page address, at most a fixed number, the entry stored
// longest ago evicted first. Storing a key again moves it to the newest
// place, so eviction never drops an entry that was stored since. Used on the
// preview service's executor only.
class LinkMetadataCache {
public:
    explicit LinkMetadataCache(int capacity);

    std::optional<LinkMetadata> find(const QString& key) const;
    void store(const QString& key, const LinkMetadata& metadata);
    void clear();
    int size() const { return int(entries_.size()); }

private:
    int capacity_;
    QHash<QString, LinkMetadata> entries_;
    QList<QString> order_; // oldest store first, each key once
};
