/*
 * Checks how the items of a column are split into pin bands and history and joined into one visual
 * order. A table of cases names its items with short strings; build() turns them into real items,
 * makeColumnLayout() arranges them, and names() translates the resulting lists back so that they
 * can be compared with the expected names. Separate tests cover the empty layout and the helpers
 * that combine an item's stored pin state with an override.
 */
#include "Panel/State/Layout/ColumnLayout.h"

#include "PanelStateFixture.h"

#include <QHash>

#include <map>
#include <string>
#include <vector>

namespace {

// Describes one input item. The name is only a handle for the expected lists and does not become
// part of the item.
struct ItemSpec {
    std::string name;
    std::optional<QString> text; // absent: an image without text
    bool pinned = false;
    std::optional<int> pinnedAt; // minutes after noon
};

// Describes a pin override for an item of the same case. The name must occur among the items,
// since build() looks it up with at(), which throws for an unknown one. Without pinnedAt the
// override carries no date of its own.
struct OverrideSpec {
    std::string name;
    bool pinned = false;
    std::optional<int> pinnedAt;
};

using Names = std::vector<std::string>;

// The fields up to leadingPins are the input, the ones after it the expected result. The table
// fills them by position, so a field added in the middle shifts the values of the cases that
// follow it.
struct LayoutCase {
    std::string label;
    std::vector<ItemSpec> items;
    bool pinnedExpanded = false;
    bool isHistoryColumn = false;
    std::vector<OverrideSpec> overrides;
    // Names of items, or of extra items made only for the leading pins.
    Names leadingPins;

    Names pinnedSingleChars;
    Names pinnedRegular;
    Names unpinned;
    Names visual;
    bool hasPinnedSection = false;
    bool showsPinnedSections = false;
};

// GoogleTest finds this overload through the argument type and prints the label for a failing
// case. The generated test names carry only an index, so the label is what tells the cases apart.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.label;
}

class ColumnLayoutCases : public ::testing::TestWithParam<LayoutCase> {
protected:
    // Builds the inputs of a case; names are kept to read the result back.
    void build(const LayoutCase& c)
    {
        for (const ItemSpec& spec : c.items) {
            auto item = spec.text ? textItem(*spec.text, spec.pinned) : imageItem(spec.pinned);
            if (spec.pinnedAt)
                item->setPinnedTimestamp(minutesAfterNoon(*spec.pinnedAt));
            // Kept under its name so that overrides and leading pins can refer to the very same
            // item, and names() can find it again.
            byName[spec.name] = item;
            items.push_back(item);
        }
        for (const OverrideSpec& spec : c.overrides) {
            // Overrides are keyed by item id, so the items have to exist before this loop runs.
            overrides.insert(byName.at(spec.name)->id(),
                PinOverrideEntry{
                    spec.pinned, spec.pinnedAt ? std::optional(minutesAfterNoon(*spec.pinnedAt)) : std::nullopt});
        }
        for (const std::string& name : c.leadingPins) {
            // A known name reuses the column's own item, which sets up the case of a leading pin
            // that is also in the column. An unknown name makes a pinned item that is not added to
            // items, so it can reach the layout only through leading.
            if (!byName.count(name))
                byName[name] = textItem(QString::fromStdString(name), true);
            leading.push_back(byName.at(name));
        }
    }

    // Looks items up by identity, not by text, and keeps the order of the list. An item that
    // byName does not know adds no name, so the result comes out shorter and the comparison fails.
    Names names(const ClipboardItemList& list) const
    {
        Names result;
        for (const auto& item : list) {
            for (const auto& [name, candidate] : byName) {
                if (candidate == item)
                    result.push_back(name);
            }
        }
        return result;
    }

    std::map<std::string, std::shared_ptr<ClipboardItem>> byName;
    ClipboardItemList items;
    ClipboardItemList leading;
    PinOverrides overrides;
};

TEST_P(ColumnLayoutCases, ArrangesTheBandsAndTheVisualOrder)
{
    const LayoutCase& c = GetParam();
    build(c);

    const ColumnLayout layout = makeColumnLayout(items, c.pinnedExpanded, c.isHistoryColumn, overrides, leading);

    EXPECT_EQ(names(layout.pinnedSingleChars), c.pinnedSingleChars);
    EXPECT_EQ(names(layout.pinnedRegular), c.pinnedRegular);
    EXPECT_EQ(names(layout.unpinned), c.unpinned);
    EXPECT_EQ(names(layout.visual), c.visual);
    EXPECT_EQ(layout.hasPinnedSection, c.hasPinnedSection);
    EXPECT_EQ(layout.showsPinnedSections, c.showsPinnedSections);
    // The leading pins are handed through unchanged, in the order they were given.
    EXPECT_EQ(layout.leadingPins, leading);
    // pinned holds both pin bands in pin order (single characters and others interleaved as dated).
    EXPECT_EQ(layout.pinned.size(), layout.pinnedSingleChars.size() + layout.pinnedRegular.size());
    // The hash holds one entry per id. If visual listed an item twice, the hash would be smaller
    // and this check would fail. The loop then needs equal sizes to show that each position maps
    // back to itself; -1 is no valid position, so a missing id fails too.
    ASSERT_EQ(layout.indices.size(), qsizetype(layout.visual.size()));
    for (std::size_t i = 0; i < layout.visual.size(); ++i)
        EXPECT_EQ(layout.indices.value(layout.visual[i]->id(), -1), int(i)) << "position " << i;
}

// Trims to one letter but is 49 + 1 = 50 units long, and the table expects it among the regular
// pins: the length of the untrimmed text counts as well.
const QString fortyNineSpacesAndALetter = QString(49, QLatin1Char(' ')) + QLatin1Char('x');
// Takes many bytes, yet the table expects it in the single-character band, so the test must count
// user-visible characters and not code units.
const QString familyEmoji = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");

// Pin dates order items only within a band: in the third case x is pinned at minute 2 and long at
// minute 1, yet x comes first in visual because single characters lead. Collapsed pins still fill
// their band and set hasPinnedSection, but stay out of visual. In the History case p is likewise
// banded but not shown. An override's date beats the stored one: a at 15 lands between old at 10
// and new at 20. With no date in the override, the stored 30 puts a after new.
INSTANTIATE_TEST_SUITE_P(Layouts, ColumnLayoutCases,
    ::testing::Values(LayoutCase{"no pins: visual is the unpinned items, expanded or not", {{"a", "alpha"}, {"b", "beta"}},
                          true, false, {}, {}, {}, {}, {"a", "b"}, {"a", "b"}, false, false},
        LayoutCase{"collapsed pins stay out of visual", {{"p", "pin", true, 5}, {"a", "alpha"}}, false, false, {}, {}, {},
            {"p"}, {"a"}, {"a"}, true, false},
        LayoutCase{"expanded: single characters, then other pins, then history",
            {{"a", "alpha"}, {"long", "pinned text", true, 1}, {"x", " x ", true, 2}, {"b", "beta"},
                {"img", std::nullopt, true, 3}},
            true, false, {}, {}, {"x"}, {"long", "img"}, {"a", "b"}, {"x", "long", "img", "a", "b"}, true, true},
        LayoutCase{"the History column has no pinned section, leading pins first", {{"p", "pin", true, 1}, {"a", "alpha"}},
            true, true, {}, {"lead"}, {}, {"p"}, {"a"}, {"lead", "a"}, false, false},
        LayoutCase{"oldest pin first; pins without a date lead in input order",
            {{"late", "late pin", true, 30}, {"undated1", "u one", true}, {"early", "early pin", true, 10},
                {"undated2", "u two", true}},
            true, false, {}, {}, {}, {"undated1", "undated2", "early", "late"}, {},
            {"undated1", "undated2", "early", "late"}, true, true},
        LayoutCase{"equal pin dates keep input order", {{"first", "one", true, 7}, {"second", "two", true, 7}}, true, false,
            {}, {}, {}, {"first", "second"}, {}, {"first", "second"}, true, true},
        LayoutCase{"an unpin override moves a stored pin to the history", {{"p", "pin", true, 1}, {"a", "alpha"}}, true,
            false, {{"p", false}}, {}, {}, {}, {"p", "a"}, {"p", "a"}, false, false},
        LayoutCase{"a pin override orders by its own date",
            {{"old", "old pin", true, 10}, {"new", "new pin", true, 20}, {"a", "alpha"}}, true, false, {{"a", true, 15}}, {},
            {}, {"old", "a", "new"}, {}, {"old", "a", "new"}, true, true},
        LayoutCase{"a pin override without a date falls back to the item's date",
            {{"old", "old pin", true, 10}, {"a", "alpha", false, 30}, {"new", "new pin", true, 20}}, true, false,
            {{"a", true}}, {}, {}, {"old", "new", "a"}, {}, {"old", "new", "a"}, true, true},
        LayoutCase{"a pin override without any date goes first (distant past)",
            {{"old", "old pin", true, 10}, {"a", "alpha"}}, true, false, {{"a", true}}, {}, {}, {"a", "old"}, {},
            {"a", "old"}, true, true},
        LayoutCase{"an override's date also reorders a stored pin", {{"p1", "one", true, 10}, {"p2", "two", true, 20}}, true,
            false, {{"p1", true, 30}}, {}, {}, {"p2", "p1"}, {}, {"p2", "p1"}, true, true},
        LayoutCase{"single-character test: trimmed letter, emoji cluster; two letters, no text, 50 units",
            {{"spaced", " a ", true, 1}, {"two", "ab", true, 2}, {"img", std::nullopt, true, 3},
                {"wide", fortyNineSpacesAndALetter, true, 4}, {"emoji", familyEmoji, true, 5},
                {"newline", "\n b\t", true, 6}},
            true, false, {}, {}, {"spaced", "emoji", "newline"}, {"two", "img", "wide"}, {},
            {"spaced", "emoji", "newline", "two", "img", "wide"}, true, true},
        LayoutCase{"a leading pin that is also a column item is listed once, first",
            {{"a", "alpha"}, {"p", "pin", true, 1}, {"b", "beta"}}, true, false, {}, {"b"}, {}, {"p"}, {"a", "b"},
            {"b", "p", "a"}, true, true},
        LayoutCase{"empty inputs", {}, true, false, {}, {}, {}, {}, {}, {}, false, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return "case" + std::to_string(info.index); });

TEST(ColumnLayout, EmptyLayoutHasNothing)
{
    const ColumnLayout& empty = ColumnLayout::empty();
    EXPECT_TRUE(empty.visual.empty());
    EXPECT_TRUE(empty.pinned.empty());
    EXPECT_TRUE(empty.indices.isEmpty());
    EXPECT_FALSE(empty.hasPinnedSection);
    EXPECT_FALSE(empty.showsPinnedSections);
}

TEST(ColumnLayout, PinnedWithOverrideWinsInBothDirections)
{
    auto pinned = textItem(QStringLiteral("p"), true, minutesAfterNoon(1));
    auto plain = textItem(QStringLiteral("q"));
    PinOverrides overrides;
    // With no override present, the stored pin state decides.
    EXPECT_TRUE(isPinnedWithOverride(*pinned, overrides));
    EXPECT_FALSE(isPinnedWithOverride(*plain, overrides));
    overrides.insert(pinned->id(), PinOverrideEntry{false, std::nullopt});
    overrides.insert(plain->id(), PinOverrideEntry{true, minutesAfterNoon(9)});
    EXPECT_FALSE(isPinnedWithOverride(*pinned, overrides));
    EXPECT_TRUE(isPinnedWithOverride(*plain, overrides));
    // The plain item has no pin date of its own, so minute 9 can only come from the override.
    EXPECT_EQ(pinnedSortDate(*plain, overrides), minutesAfterNoon(9));
    // An override without a date does not stop the search at the override.
    EXPECT_EQ(pinnedSortDate(*pinned, overrides), minutesAfterNoon(1));
    // Minute 1 comes before minute 9. The comparison looks at dates alone, so it holds although
    // the override has unpinned the first item.
    EXPECT_TRUE(pinnedOrderPrecedes(*pinned, *plain, overrides));
    EXPECT_FALSE(pinnedOrderPrecedes(*plain, *pinned, overrides));
    // An item must not precede itself: the standard sort algorithms require a strict ordering.
    EXPECT_FALSE(pinnedOrderPrecedes(*pinned, *pinned, overrides));
}

} // namespace
