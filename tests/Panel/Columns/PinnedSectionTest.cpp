/*
 * Checks the parts the pinned section is built on: the easing curve and height interpolation, the
 * signature of a list of pins, the rounding of widths, the cache of measured heights and the memo
 * of column layouts. The motion functions are tested as plain calculations. The cache and memo
 * tests store something first and then show, by a lookup or a recognisable old result, when it is
 * reused and when it is not.
 */
#include "Model/ClipboardItem.h"
#include "Panel/Columns/ColumnLayoutMemo.h"
#include "Panel/State/Layout/PinnedHeightCache.h"
#include "Panel/Columns/PinnedSectionMotion.h"

#include <gtest/gtest.h>

using Mode = AppSettings::ColumnViewMode;
using namespace PinnedSectionMotion;
using namespace std::chrono_literals;

TEST(PinnedSectionMotion, EaseOutFollowsItsCurveAndClampsItsInput)
{
    EXPECT_EQ(easeOut(-1), 0);
    EXPECT_EQ(easeOut(0), 0);
    EXPECT_NEAR(easeOut(0.5), 0.685, 0.001);
    EXPECT_NEAR(easeOut(1), 1, 1e-6);
    EXPECT_NEAR(easeOut(7), 1, 1e-6);
    qreal previous = 0;
    // Twenty steps of 0.05, each strictly above the one before, so a flat stretch fails as well as
    // a dip.
    for (int i = 1; i <= 20; ++i) {
        const qreal value = easeOut(i / 20.0);
        EXPECT_GT(value, previous) << "the curve rises throughout";
        previous = value;
    }
}

TEST(PinnedSectionMotion, InterpolationRunsThreeTenthsOfASecond)
{
    EXPECT_EQ(interpolate(0, 200, 0s), 0);
    // The arguments are start, end and elapsed time. At 150 ms half the time has passed but 0.685
    // of the way, about 137; from 300 ms on the end value is returned exactly, even after 5 s.
    EXPECT_NEAR(interpolate(0, 200, 150ms), 200 * 0.685, 0.2);
    EXPECT_EQ(interpolate(0, 200, 300ms), 200);
    EXPECT_EQ(interpolate(120, 0, 5s), 0);
}

TEST(PinnedSectionMotion, SignaturesFollowTheOrderOfThePins)
{
    const auto a = ClipboardItem::create(ClipboardItemType::text);
    const auto b = ClipboardItem::create(ClipboardItemType::text);
    // No pins leave the fold at its start value. Each pin is folded into the result so far, so
    // swapping two pins gives another signature.
    EXPECT_EQ(pinSignature({}), foldStart);
    EXPECT_EQ(pinSignature({a, b}), pinSignature({a, b}));
    EXPECT_NE(pinSignature({a, b}), pinSignature({b, a}));
}

TEST(PinnedSectionMotion, WidthsRoundHalfAwayFromZero)
{
    EXPECT_EQ(roundedWidth(239.5), 240);
    EXPECT_EQ(roundedWidth(240.49), 240);
    // Plain truncation would give 0 here. Converting an infinity or a NaN to int is undefined in
    // C++, so both need a defined answer: the largest int and 0.
    EXPECT_EQ(roundedWidth(-0.5), -1);
    EXPECT_EQ(roundedWidth(std::numeric_limits<qreal>::infinity()), std::numeric_limits<int>::max());
    EXPECT_EQ(roundedWidth(std::nan("")), 0);
}

TEST(PinnedHeightCache, ANarrowerMeasurementSeedsAWiderColumnNeverTheOtherWay)
{
    PinnedHeightCache cache;
    // A key is title, view mode, pin signature and width. The last three entries each differ from
    // the first two in one of the leading fields and are narrow enough to fit 240, so a lookup
    // that ignored that field could return 55, 66 or 77.
    cache.store({"Text", Mode::list, 7, 200}, 80);
    cache.store({"Text", Mode::list, 7, 250}, 120);
    cache.store({"Text", Mode::grid, 7, 100}, 55);
    cache.store({"Text", Mode::list, 8, 100}, 66);
    cache.store({"Code", Mode::list, 7, 100}, 77);
    // Of the widths 200 and 250 only 200 fits into 240, hence 80. At 250 both would fit and the
    // exact one wins; at 190 neither does.
    EXPECT_EQ(cache.lookup({"Text", Mode::list, 7, 240}), 80);
    EXPECT_EQ(cache.lookup({"Text", Mode::list, 7, 250}), 120);
    EXPECT_EQ(cache.lookup({"Text", Mode::list, 7, 190}), std::nullopt);
    EXPECT_EQ(cache.lookup({"Text", Mode::grid, 7, 240}), 55);
    EXPECT_EQ(cache.lookup({"Text", Mode::list, 9, 240}), std::nullopt);
}

TEST(PinnedHeightCache, EvictsTheEntryStoredLongestAgo)
{
    PinnedHeightCache cache;
    // These 32 keys fill the cache, with key 0 the oldest.
    for (int i = 0; i < 32; ++i)
        cache.store({"Text", Mode::list, std::uint64_t(i), 100}, i);
    cache.store({"Text", Mode::list, 0, 100}, 1000); // stored again: the newest now
    cache.store({"Text", Mode::list, 99, 100}, 99); // the 33rd key evicts key 1
    EXPECT_EQ(cache.lookup({"Text", Mode::list, 1, 100}), std::nullopt);
    EXPECT_EQ(cache.lookup({"Text", Mode::list, 0, 100}), 1000);
    // The cache now holds keys 2 to 31, then 0, then 99. Thirty new keys push out 2 to 31 and make
    // 0 the oldest, so the next store evicts it. The lookups of key 0 in between do not renew it;
    // storing does.
    for (int i = 100; i < 130; ++i)
        cache.store({"Text", Mode::list, std::uint64_t(i), 100}, i);
    EXPECT_EQ(cache.lookup({"Text", Mode::list, 0, 100}), 1000) << "it survives 30 further keys";
    cache.store({"Text", Mode::list, 500, 100}, 1);
    EXPECT_EQ(cache.lookup({"Text", Mode::list, 0, 100}), std::nullopt) << "but not the 31st";
}

namespace {

ColumnLayoutInputs inputsWith(int count)
{
    ColumnLayoutInputs inputs;
    inputs.title = QStringLiteral("Text");
    for (int i = 0; i < count; ++i) {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(QStringLiteral("item %1").arg(i));
        inputs.items.push_back(item);
    }
    return inputs;
}

} // namespace

TEST(ColumnLayoutMemo, AnEmptyColumnHasTheFoldStartAndZeros)
{
    const QString start = QString::number(PinnedSectionMotion::foldStart);
    // arg() replaces each %1, so the fold's start value stands in three places of the fingerprint
    // and the counts and flags are 0.
    EXPECT_EQ(ColumnLayoutMemo::fingerprint({}), QStringLiteral("0-%1-%1-0-0-0-0-%1").arg(start));
}

TEST(ColumnLayoutMemo, EverythingTheLayoutDependsOnChangesTheFingerprint)
{
    // Copies of the inputs share the same items through pointers. The variants here change just
    // the copy's own lists and flags, which leaves base as it was.
    const ColumnLayoutInputs base = inputsWith(3);
    const QString original = ColumnLayoutMemo::fingerprint(base);
    std::vector<std::pair<const char*, ColumnLayoutInputs>> changed;
    ColumnLayoutInputs reordered = base;
    std::swap(reordered.items[0], reordered.items[1]);
    changed.emplace_back("order", reordered);
    ColumnLayoutInputs overridden = base;
    overridden.pinOverrides.insert(base.items[0]->id(), {true, QDateTime::currentDateTimeUtc()});
    changed.emplace_back("override", overridden);
    ColumnLayoutInputs expanded = base;
    expanded.pinnedExpanded = true;
    changed.emplace_back("expanded", expanded);
    ColumnLayoutInputs searching = base;
    searching.searchPins.push_back(base.items[2]);
    changed.emplace_back("search pins", searching);
    for (const auto& [name, inputs] : changed)
        EXPECT_NE(ColumnLayoutMemo::fingerprint(inputs), original) << name;

    // Two items that trade their pin state with equal (absent) pin times.
    ColumnLayoutInputs first = base;
    // The pin flag sits in the shared item, so it is set back afterwards. One pin exists in both
    // states, so a fingerprint that merely counted pins would miss the trade.
    first.items[0]->setIsPinned(true);
    const QString firstPinned = ColumnLayoutMemo::fingerprint(first);
    first.items[0]->setIsPinned(false);
    first.items[1]->setIsPinned(true);
    EXPECT_NE(ColumnLayoutMemo::fingerprint(first), firstPinned);
    first.items[1]->setIsPinned(false);
}

TEST(ColumnLayoutMemo, ColumnsOfOneTitleShareLayoutsOthersNever)
{
    // The cache outlives a single memo, so layouts left by other tests must go first.
    ColumnLayoutMemo::clearSharedCache();
    ColumnLayoutInputs inputs = inputsWith(2);
    inputs.items[1]->setIsPinned(true);
    // A text of one character puts the pin among the single characters instead of the regular
    // pins.
    inputs.items[1]->setTextContent(QStringLiteral("x"));
    ColumnLayoutMemo a;
    const ColumnLayout& layout = a.resolve(inputs);
    EXPECT_EQ(layout.pinnedSingleChars.size(), 1u);
    // The same address shows that the memo returned its stored layout.
    EXPECT_EQ(&a.resolve(inputs), &layout) << "an unchanged fingerprint keeps the memo";

    // The text is not part of the fingerprint: a layout that still files the
    // pin as one character proves it came from the shared cache.
    inputs.items[1]->setTextContent(QStringLiteral("a longer text"));
    ColumnLayoutMemo b;
    EXPECT_EQ(b.resolve(inputs).pinnedSingleChars.size(), 1u);
    ColumnLayoutInputs code = inputs;
    code.title = QStringLiteral("Code");
    ColumnLayoutMemo c;
    // Under the new title the layout is computed afresh, sees the longer text and files the pin as
    // regular.
    EXPECT_EQ(c.resolve(code).pinnedSingleChars.size(), 0u) << "another title never shares";
    EXPECT_EQ(c.layout().pinnedRegular.size(), 1u);
}
