/*
 * Spares making a column's layout again while its inputs fold to the same fingerprint. resolve()
 * compares the fingerprint with its last one, then looks in the process-wide cache, and only then
 * makes the layout and stores it there. Memos and cache share a layout through const pointers, so
 * a hit copies none.
 */
#include "Panel/Columns/ColumnLayoutMemo.h"

#include "Model/ClipboardItem.h"
#include "Panel/Columns/PinnedSectionMotion.h"
#include "Panel/State/Layout/StoreOrderedCache.h"

#include <bit>
#include <charconv>

namespace {

using PinnedSectionMotion::fold;
using PinnedSectionMotion::identifierHash;

// The fingerprint leaves the title out, so it stands beside it here: columns with equal items but
// other titles have entries of their own.
struct SharedKey {
    QString title;
    QString fingerprint;
    bool operator==(const SharedKey&) const = default;
};

size_t qHash(const SharedKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.title, key.fingerprint);
}

using SharedLayout = std::shared_ptr<const ColumnLayout>;

StoreOrderedCache<SharedKey, SharedLayout>& sharedCache()
{
    static StoreOrderedCache<SharedKey, SharedLayout> cache(ColumnLayoutMemo::sharedCapacity);
    return cache;
}

// The pin time as seconds since 2001-01-01 UTC; the distant past without one.
double pinSeconds(const ClipboardItem& item, const PinOverrides& overrides)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    static const QDateTime distantPast(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    const std::optional<QDateTime> date = pinnedSortDate(item, overrides);
    // Dividing by 1000.0 keeps the fraction: a pin 1500 ms after the reference gives 1.5, so two
    // pins within one second still differ.
    return reference.msecsTo(date.value_or(distantPast)) / 1000.0;
}

std::uint64_t foldIds(const ClipboardItemList& items)
{
    std::uint64_t h = PinnedSectionMotion::foldStart;
    for (const auto& item : items)
        h = fold(h, identifierHash(item->id()));
    return h;
}

} // namespace

QString ColumnLayoutMemo::fingerprint(const ColumnLayoutInputs& inputs)
{
    // One walk reads each item's identifier once, for both folds.
    std::uint64_t ids = PinnedSectionMotion::foldStart;
    std::uint64_t pins = PinnedSectionMotion::foldStart;
    for (const auto& item : inputs.items) {
        const std::uint64_t id = identifierHash(item->id());
        ids = fold(ids, id);
        if (!isPinnedWithOverride(*item, inputs.pinOverrides))
            continue;
        // Which item is pinned counts as well as when: two items that trade
        // their pin state with equal times must not share a layout.
        pins = fold(pins, id);
        pins = fold(pins, std::bit_cast<std::uint64_t>(pinSeconds(*item, inputs.pinOverrides)));
    }
    std::uint64_t overrides = 0;
    // A sum comes out the same in whatever order the overrides are walked. The flipped lowest bit
    // tells an override that pins an item from one that unpins it.
    for (auto it = inputs.pinOverrides.cbegin(); it != inputs.pinOverrides.cend(); ++it)
        overrides += identifierHash(it.key()) ^ (it->isPinned ? 1 : 0);
    const std::uint64_t parts[] = {inputs.items.size(), ids, pins, overrides, inputs.pinnedExpanded ? 1U : 0U,
        inputs.isHistoryColumn ? 1U : 0U, inputs.searchPins.size(), foldIds(inputs.searchPins)};
    // Eight numbers of at most 20 digits, each but the first after a "-".
    char text[std::size(parts) * 21];
    char* end = text;
    for (const std::uint64_t part : parts) {
        if (end != text)
            *end++ = '-';
        end = std::to_chars(end, std::end(text), part).ptr;
    }
    // to_chars writes no terminator, so the length is passed along.
    return QString::fromLatin1(text, end - text);
}

ColumnLayoutMemo::ColumnLayoutMemo()
{
    // Gives layout() something to return before the first resolve(); all memos share this one
    // empty layout.
    static const SharedLayout empty = std::make_shared<const ColumnLayout>(ColumnLayout::empty());
    layout_ = empty;
}

// The reference is only sure to hold until a later call with other inputs replaces layout_.
const ColumnLayout& ColumnLayoutMemo::resolve(const ColumnLayoutInputs& inputs)
{
    QString key = fingerprint(inputs);
    if (key == fingerprint_)
        return *layout_;
    if (std::optional<SharedLayout> shared = sharedCache().lookup({inputs.title, key})) {
        layout_ = std::move(*shared);
    } else {
        layout_ = std::make_shared<const ColumnLayout>(makeColumnLayout(
            inputs.items, inputs.pinnedExpanded, inputs.isHistoryColumn, inputs.pinOverrides, inputs.searchPins));
        sharedCache().store({inputs.title, key}, layout_);
    }
    // Moved last, as the lookup and the store above still read the key.
    fingerprint_ = std::move(key);
    return *layout_;
}

void ColumnLayoutMemo::clearSharedCache()
{
    // Memos hold their own pointers, so the layouts they show outlive this.
    sharedCache().clear();
}
