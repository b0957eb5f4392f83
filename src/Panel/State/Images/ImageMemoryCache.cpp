/*
 * Keeps the pictures in a list ordered by last use and a hash from key to list position, so
 * finding, reordering and evicting need no search. List iterators survive splices and the removal
 * of other entries, which lets the hash store them. List, hash and total cost must change
 * together.
 */
#include "Panel/State/Images/ImageMemoryCache.h"

ImageMemoryCache::ImageMemoryCache(int countLimit, qint64 totalCostLimit)
    : countLimit_(countLimit)
    , totalCostLimit_(totalCostLimit)
{
}

std::optional<QImage> ImageMemoryCache::object(const QString& key)
{
    const auto found = index_.constFind(key);
    if (found == index_.constEnd())
        return std::nullopt;
    entries_.splice(entries_.begin(), entries_, *found);
    return entries_.front().image;
}

void ImageMemoryCache::insert(const QString& key, const QImage& image)
{
    // The old entry goes first, so its cost is not counted twice.
    if (const auto found = index_.constFind(key); found != index_.constEnd())
        remove(*found);
    const qint64 cost = costOf(image);
    entries_.push_front({key, image, cost});
    index_.insert(key, entries_.begin());
    totalCost_ += cost;
    // A picture over the cost limit by itself evicts everything, itself included: 4000 × 4000
    // pixels cost 64,000,000 bytes, more than a limit of 52,428,800.
    trim();
}

void ImageMemoryCache::clear()
{
    entries_.clear();
    index_.clear();
    totalCost_ = 0;
}

void ImageMemoryCache::shrinkTo(qint64 cost)
{
    while (!entries_.empty() && totalCost_ > cost)
        remove(std::prev(entries_.end()));
}

qint64 ImageMemoryCache::costOf(const QImage& image)
{
    // Widened before multiplying, so large pictures do not overflow an int.
    return qint64(image.width()) * image.height() * 4;
}

void ImageMemoryCache::remove(std::list<Entry>::iterator entry)
{
    // Cost and key are read before the erase, which destroys the entry.
    totalCost_ -= entry->cost;
    index_.remove(entry->key);
    entries_.erase(entry);
}

void ImageMemoryCache::trim()
{
    while (!entries_.empty() && (count() > countLimit_ || totalCost_ > totalCostLimit_))
        remove(std::prev(entries_.end()));
}
