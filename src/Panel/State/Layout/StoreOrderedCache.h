#pragma once

#include <QHash>
#include <QList>

#include <optional>

// A bounded map that evicts the entry stored longest ago. Storing a key
// again makes it the newest; a look-up leaves the order alone.
template <typename Key, typename Value> class StoreOrderedCache {
public:
    explicit StoreOrderedCache(qsizetype capacity)
        : capacity_(capacity)
    {
    }

    std::optional<Value> lookup(const Key& key) const
    {
        const auto found = values_.constFind(key);
        if (found == values_.constEnd())
            return std::nullopt;
        return *found;
    }

    void store(const Key& key, const Value& value)
    {
        if (values_.contains(key)) {
            order_.removeAll(key);
        } else if (order_.size() >= capacity_) {
            values_.remove(order_.takeFirst());
        }
        values_.insert(key, value);
        order_.append(key);
    }

    // Calls visit(key, value) for every entry, oldest first.
    template <typename Visit> void forEach(Visit visit) const
    {
        for (const Key& key : order_)
            visit(key, values_.value(key));
    }

    qsizetype size() const { return values_.size(); }
    void clear()
    {
        values_.clear();
        order_.clear();
    }

private:
    qsizetype capacity_;
    QHash<Key, Value> values_;
    QList<Key> order_;
};
