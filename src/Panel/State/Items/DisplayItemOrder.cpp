/*
 * Filters the stored items, sorts them and then folds copies, in that order, because folding
 * depends on the sort: the first unpinned item met with a given set of files becomes the
 * representative, and later ones are filed under its id. foldedDuplicates reads that map to find
 * the hidden copies behind shown items. The pin helpers compare dates with overrides taken into
 * account, and historySignature condenses a history into its size and newest timestamp.
 */
#include "Panel/State/Items/DisplayItemOrder.h"

#include "Model/ClipboardItem.h"
#include "Model/FileAvailabilityService.h"
#include "Panel/State/Layout/ColumnLayout.h"
#include "Panel/State/Items/MultiFileEntryKey.h"

#include <algorithm>
#include <charconv>

namespace DisplayItemOrder {

namespace {

// True only while the stored flag still says pinned and an override says otherwise. Once the
// stored flag is off, the item sorts by its timestamp alone.
bool isUnpinnedByOverride(const ClipboardItem& item, const PinOverrides& pinOverrides)
{
    if (!item.isPinned() || pinOverrides.isEmpty())
        return false;
    const auto entry = pinOverrides.constFind(item.id());
    return entry != pinOverrides.constEnd() && !entry->isPinned;
}

// The sort keys, read once per item rather than once per comparison.
struct SortKey {
    bool unpinnedByOverride;
    qint64 timestamp;
    std::shared_ptr<ClipboardItem> item;
};

ClipboardItemList sortedNewestFirst(ClipboardItemList kept, const PinOverrides& pinOverrides)
{
    std::vector<SortKey> keys;
    keys.reserve(kept.size());
    // A braced list is evaluated left to right, so the flag and the timestamp are read before the
    // item is moved away. The item must stay the last field of SortKey.
    for (std::shared_ptr<ClipboardItem>& item : kept)
        keys.push_back({isUnpinnedByOverride(*item, pinOverrides), item->timestamp().toMSecsSinceEpoch(), std::move(item)});
    // Of items stamped 300, 200 and 100, with the last just unpinned, the order becomes 100, 300,
    // 200. Equal keys keep their input order.
    std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.unpinnedByOverride != b.unpinnedByOverride)
            return a.unpinnedByOverride;
        return a.timestamp > b.timestamp;
    });
    ClipboardItemList sorted;
    sorted.reserve(keys.size());
    for (SortKey& key : keys)
        sorted.push_back(std::move(key.item));
    return sorted;
}

} // namespace

bool containsMultiFileItem(const ClipboardItemList& items)
{
    return std::any_of(items.begin(), items.end(), [](const auto& item) { return isMultiFileItem(*item); });
}

DisplayItems computeDisplayItems(FileAvailabilityService& availability, const ClipboardItemList& allItems,
    const QSet<QUuid>& pendingDeletionIds, const PinOverrides& pinOverrides)
{
    ClipboardItemList kept;
    kept.reserve(allItems.size());
    for (const std::shared_ptr<ClipboardItem>& item : allItems) {
        if (!pendingDeletionIds.contains(item->id()) && availability.isItemAvailable(*item))
            kept.push_back(item);
    }

    DisplayItems result;
    QHash<QStringList, QUuid> representativeByKey;
    result.items.reserve(kept.size());
    for (std::shared_ptr<ClipboardItem>& item : sortedNewestFirst(std::move(kept), pinOverrides)) {
        // Called for pinned items too, although they do not use the key, because the call also
        // refreshes the item's available files and can set availabilityChanged.
        const auto key = sortedAvailableFilePaths(*item, result.availabilityChanged);
        // A pinned item is neither folded nor made a representative, so it stays visible beside an
        // unpinned copy.
        if (!key || isPinnedWithOverride(*item, pinOverrides)) {
            result.items.push_back(std::move(item));
            continue;
        }
        const auto representative = representativeByKey.constFind(*key);
        if (representative == representativeByKey.constEnd()) {
            // Three unpinned copies stamped 9, 7 and 5 leave 9 in the list, with 7 and 5 filed
            // under its id. The id is read before the item is moved.
            representativeByKey.insert(*key, item->id());
            result.items.push_back(std::move(item));
        } else {
            result.duplicatesByRepresentative[*representative].push_back(std::move(item));
        }
    }
    return result;
}

ClipboardItemList foldedDuplicates(
    const ClipboardItemList& items, const QHash<QUuid, ClipboardItemList>& duplicatesByRepresentative)
{
    ClipboardItemList folded;
    for (const std::shared_ptr<ClipboardItem>& item : items) {
        const auto copies = duplicatesByRepresentative.constFind(item->id());
        if (copies != duplicatesByRepresentative.constEnd())
            folded.insert(folded.end(), copies->begin(), copies->end());
    }
    return folded;
}

std::optional<QDateTime> pinDate(const ClipboardItem& item, const PinOverrides& pinOverrides)
{
    const auto entry = pinOverrides.constFind(item.id());
    // An override that carries no date leaves the stored date in force.
    if (entry != pinOverrides.constEnd() && entry->pinnedTimestamp)
        return entry->pinnedTimestamp;
    return item.pinnedTimestamp();
}

bool pinOrderPrecedes(const ClipboardItem& a, const ClipboardItem& b, const PinOverrides& pinOverrides)
{
    const auto dateA = pinDate(a, pinOverrides);
    const auto dateB = pinDate(b, pinOverrides);
    // This also covers two absent dates, where neither precedes the other, as a sort comparison
    // requires.
    if (!dateB)
        return false;
    return !dateA || *dateA < *dateB;
}

QString historySignature(const ClipboardItemList& allItems)
{
    static const qint64 referenceMSecs = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    // Starting at zero means that items stamped before the reference date count as 0.0.
    double newest = 0.0;
    for (const std::shared_ptr<ClipboardItem>& item : allItems) {
        const double seconds = double(item->timestamp().toMSecsSinceEpoch() - referenceMSecs) / 1000.0;
        if (seconds > newest)
            newest = seconds;
    }
    // Milliseconds in 64 bits divided by 1000 have at most 16 digits before the point, so the text
    // fits.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, newest, std::chars_format::fixed).ptr;
    QString seconds = QString::fromLatin1(buffer, end - buffer);
    // Whole seconds are written without a point: three items with the newest at 12 seconds give
    // "3-12.0".
    if (!seconds.contains(QLatin1Char('.')))
        seconds += QStringLiteral(".0");
    return QString::number(allItems.size()) + QLatin1Char('-') + seconds;
}

} // namespace DisplayItemOrder
