#include "Panel/Columns/ColumnLayoutMemo.h"

#include "Model/ClipboardItem.h"
#include "Panel/Columns/PinnedSectionMotion.h"
#include "Panel/State/Layout/StoreOrderedCache.h"

#include <QStringList>

#include <bit>

namespace {

using PinnedSectionMotion::fold;
using PinnedSectionMotion::identifierHash;

struct SharedKey {
    QString title;
    QString fingerprint;
    bool operator==(const SharedKey&) const = default;
};

size_t qHash(const SharedKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.title, key.fingerprint);
}

StoreOrderedCache<SharedKey, ColumnLayout>& sharedCache()
{
    static StoreOrderedCache<SharedKey, ColumnLayout> cache(ColumnLayoutMemo::sharedCapacity);
    return cache;
}

// The pin time as seconds since 2001-01-01 UTC; the distant past without one.
double pinSeconds(const ClipboardItem& item, const PinOverrides& overrides)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    static const QDateTime distantPast(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    const std::optional<QDateTime> date = pinnedSortDate(item, overrides);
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
    std::uint64_t pins = PinnedSectionMotion::foldStart;
    for (const auto& item : inputs.items) {
        if (!isPinnedWithOverride(*item, inputs.pinOverrides))
            continue;
        // Which item is pinned counts as well as when: two items that trade
        // their pin state with equal times must not share a layout.
        pins = fold(pins, identifierHash(item->id()));
        pins = fold(pins, std::bit_cast<std::uint64_t>(pinSeconds(*item, inputs.pinOverrides)));
    }
    std::uint64_t overrides = 0;
    for (auto it = inputs.pinOverrides.cbegin(); it != inputs.pinOverrides.cend(); ++it)
        overrides += identifierHash(it.key()) ^ (it->isPinned ? 1 : 0);
    return QStringList{
        QString::number(inputs.items.size()),
        QString::number(foldIds(inputs.items)),
        QString::number(pins),
        QString::number(overrides),
        QLatin1String(inputs.pinnedExpanded ? "1" : "0"),
        QLatin1String(inputs.isHistoryColumn ? "1" : "0"),
        QString::number(inputs.searchPins.size()),
        QString::number(foldIds(inputs.searchPins)),
    }
        .join(QLatin1Char('-'));
}

const ColumnLayout& ColumnLayoutMemo::resolve(const ColumnLayoutInputs& inputs)
{
    const QString key = fingerprint(inputs);
    if (key == fingerprint_)
        return layout_;
    if (std::optional<ColumnLayout> shared = sharedCache().lookup({inputs.title, key})) {
        fingerprint_ = key;
        layout_ = std::move(*shared);
        return layout_;
    }
    layout_ = makeColumnLayout(
        inputs.items, inputs.pinnedExpanded, inputs.isHistoryColumn, inputs.pinOverrides, inputs.searchPins);
    fingerprint_ = key;
    sharedCache().store({inputs.title, key}, layout_);
    return layout_;
}

void ColumnLayoutMemo::clearSharedCache()
{
    sharedCache().clear();
}
