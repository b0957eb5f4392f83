/*
 * Checks in tables how a list of items is split into columns, first as raw buckets by kind and
 * then as the titled columns made from them with pin overrides and a search. Each row builds its
 * items, runs one computation and compares a short text such as "History(a) Text(a)", so a row
 * covers titles, contents and order at once. The last test passes in columns computed beforehand
 * and a replaced search, to show that any result is still sorted correctly.
 */
#include "Panel/State/Items/ColumnBucketing.h"
#include "support/PanelTestItems.h"

#include <gtest/gtest.h>

using PanelTestItems::Spec;

namespace {

// "History(c b) Text(c)" - each entry's title and item names.
QString describe(const CategoryEntries& entries)
{
    // Entries without items are written too, as "Text()", because the category tests must tell an
    // empty column from a missing one.
    QStringList parts;
    for (const CategoryEntry& entry : entries)
        parts << entry.title + QLatin1Char('(') + PanelTestItems::joinedNames(entry.items) + QLatin1Char(')');
    return parts.join(QLatin1Char(' '));
}

QString describe(const ColumnBucketing::Buckets& b)
{
    // A fixed order for the text only; it says nothing about the order of columns in the panel,
    // where Code comes before Links. The pointers avoid copying the lists and are used only while
    // b is alive.
    const std::pair<const char*, const ClipboardItemList*> lists[] = {{"History", &b.history}, {"Text", &b.text},
        {"Links", &b.links}, {"Files", &b.files}, {"Colors", &b.colors}, {"Media", &b.media}, {"Code", &b.code}};
    QStringList parts;
    for (const auto& [title, items] : lists) {
        // Unlike the overload above, this one leaves empty lists out, which keeps the expected
        // strings short.
        if (!items->empty())
            parts << QString::fromLatin1(title) + QLatin1Char('(') + PanelTestItems::joinedNames(*items) + QLatin1Char(')');
    }
    return parts.join(QLatin1Char(' '));
}

// Items are given in list order, which is also the order expected within each bucket. The expected
// text is written by the Buckets overload of describe, so an empty result is "".
struct BucketCase {
    const char* what;
    std::vector<Spec> items;
    qint64 historyLimit;
    bool detectCode;
    const char* expected;
};

class BucketItems : public ::testing::TestWithParam<BucketCase> { };

TEST_P(BucketItems, PutsEachItemInItsKindAndTheFirstUnpinnedInHistory)
{
    const BucketCase& c = GetParam();
    const auto items = PanelTestItems::makeAll(c.items);
    EXPECT_EQ(describe(ColumnBucketing::bucketItems(items, c.historyLimit, c.detectCode)), QString::fromUtf8(c.expected));
}

// A Spec with just a name is an unpinned text item, as the expected strings of the limit row show.
const Spec t1{"t1"}, t2{"t2"}, t3{"t3"}, t4{"t4"}, t5{"t5"};

// The limit applies to History alone: with 3 of five, History takes t1 to t3 while Text keeps all
// five. Items that cannot join are passed over without using a place, so with limit 1 and code
// off, c2 is skipped and t1 still gets in. The Code bucket is filled even with code off. Tests are
// named by index because the descriptions contain characters a test name may not have; a row put
// in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, BucketItems,
    ::testing::Values(BucketCase{"empty", {}, 50, true, ""},
        BucketCase{"every kind", {{"a", "link"}, {"b", "file"}, {"c", "color"}, {"d", "media"}, {"e", "code"}, {"f"}}, 50,
            true, "History(a b c d e f) Text(f) Links(a) Files(b) Colors(c) Media(d) Code(e)"},
        BucketCase{"unknown kind is text", {{"w", "weird"}}, 50, true, "History(w) Text(w)"},
        BucketCase{"kind text matched exactly", {{"L", "Link"}}, 50, true, "History(L) Text(L)"},
        BucketCase{"history limit 3 of five", {t1, t2, t3, t4, t5}, 3, true, "History(t1 t2 t3) Text(t1 t2 t3 t4 t5)"},
        BucketCase{"pins never join History nor count for the limit", {{"p", "text", 0, true}, t1, t2}, 2, true,
            "History(t1 t2) Text(p t1 t2)"},
        BucketCase{"code off: filed-as-text code goes to Text and History, other code nowhere",
            {{"c1", "code", 0, false, true}, {"c2", "code"}}, 50, false, "History(c1) Text(c1) Code(c2)"},
        BucketCase{"code on: both in Code and History", {{"c1", "code", 0, false, true}, {"c2", "code"}}, 50, true,
            "History(c1 c2) Code(c1 c2)"},
        BucketCase{
            "hidden code does not use up the limit", {{"c2", "code"}, t1}, 1, false, "History(t1) Text(t1) Code(c2)"}),
    [](const auto& info) { return std::to_string(info.index); });

// The three results build on each other: "all" holds the columns of the unsearched list, "display"
// the same columns narrowed to the search result, and "tabs" those of "display" that still have
// items.
struct CategoryCase {
    const char* what;
    std::vector<Spec> items;
    // Items named here get an override with the given pin state.
    std::vector<std::pair<QString, bool>> overrides;
    QString search;
    bool detectCode;
    const char* all;
    const char* display;
    const char* tabs;
};

class ComputeCategories : public ::testing::TestWithParam<CategoryCase> { };

TEST_P(ComputeCategories, KeepsTheColumnsOfTheUnsearchedList)
{
    const CategoryCase& c = GetParam();
    const auto items = PanelTestItems::makeAll(c.items);
    PinOverrides overrides;
    // Overrides are keyed by item id, which exists only once the items are made, so rows refer to
    // items by their text. A name that matches no item adds no override, and the row then tests
    // less than it seems to.
    for (const auto& [name, pinned] : c.overrides) {
        for (const auto& item : items) {
            if (item->textContent() == name)
                overrides.insert(item->id(), PinOverrideEntry{pinned, std::nullopt});
        }
    }
    // The limit of 50 is larger than any list here, so it never shapes these results.
    const CategoryCache cache = ColumnBucketing::computeCategories({items, overrides, c.search, 50, c.detectCode});
    EXPECT_EQ(describe(cache.all), QString::fromUtf8(c.all));
    EXPECT_EQ(describe(cache.display), QString::fromUtf8(c.display));
    EXPECT_EQ(describe(cache.visible), describe(cache.display));
    EXPECT_EQ(describe(cache.tabs), QString::fromUtf8(c.tabs));
}

// The override rows show that History is filled by the stored pin flag: a stays in it when an
// override pins it, and does not enter when an override unpins a stored pin. What the override
// decides is whether an empty History remains. The search rows show that columns come from the
// unsearched list: "bet" leaves "Text()" in place, and only the tabs lose it.
INSTANTIATE_TEST_SUITE_P(Cases, ComputeCategories,
    ::testing::Values(CategoryCase{"empty list", {}, {}, {}, true, "", "", ""},
        CategoryCase{"only pins keep an empty History", {{"p1", "text", 0, true}, {"p2", "text", 0, true}}, {}, {}, true,
            "History() Text(p1 p2)", "History() Text(p1 p2)", "Text(p1 p2)"},
        CategoryCase{"an override that pins keeps History and the item in it", {{"a"}}, {{"a", true}}, {}, true,
            "History(a) Text(a)", "History(a) Text(a)", "History(a) Text(a)"},
        CategoryCase{"an override that unpins a stored pin drops the empty History", {{"a", "text", 0, true}},
            {{"a", false}}, {}, true, "Text(a)", "Text(a)", "Text(a)"},
        CategoryCase{"a search that matches nothing keeps the columns empty", {{"alpha"}, {"beta", "link"}}, {},
            QStringLiteral("zzz"), true, "History(alpha beta) Text(alpha) Links(beta)", "History() Text() Links()", ""},
        CategoryCase{"a search for a link keeps every column", {{"alpha"}, {"beta", "link"}}, {}, QStringLiteral("bet"),
            true, "History(alpha beta) Text(alpha) Links(beta)", "History(beta) Text() Links(beta)",
            "History(beta) Links(beta)"},
        CategoryCase{"a search adds no column the list lacks", {{"alpha"}}, {}, QStringLiteral("alp"), true,
            "History(alpha) Text(alpha)", "History(alpha) Text(alpha)", "History(alpha) Text(alpha)"},
        CategoryCase{"white space only searches nothing", {{"alpha"}, {"beta", "link"}}, {}, QStringLiteral("   "), true,
            "History(alpha beta) Text(alpha) Links(beta)", "History(alpha beta) Text(alpha) Links(beta)",
            "History(alpha beta) Text(alpha) Links(beta)"},
        CategoryCase{"code column after Text while code detection is on", {{"c", "code"}, {"t"}, {"l", "link"}}, {}, {},
            true, "History(c t l) Text(t) Code(c) Links(l)", "History(c t l) Text(t) Code(c) Links(l)",
            "History(c t l) Text(t) Code(c) Links(l)"},
        CategoryCase{"no code column while it is off", {{"c", "code"}, {"t"}}, {}, {}, false, "History(t) Text(t)",
            "History(t) Text(t)", "History(t) Text(t)"}),
    [](const auto& info) { return std::to_string(info.index); });

// The places kept with the unsearched columns follow a result along the list;
// a result in another order, or with items the list lacks, is still bucketed
// by each item's own fields.
TEST(ComputeCategoriesFromKeptColumns, BucketsAnyResultByItsItems)
{
    // The kept columns are computed from a, b and c; the stranger d is made separately, so they
    // hold no place for it.
    const auto items = PanelTestItems::makeAll({{"a"}, {"b", "link"}, {"c", "code"}});
    const auto stranger = PanelTestItems::make({"d", "link"});
    const PinOverrides none;
    const ColumnBucketing::Unsearched kept = ColumnBucketing::unsearched(items, none, 50, true);
    const struct {
        ClipboardItemList result;
        const char* display;
    } cases[] = {
        {{items[0], items[2]}, "History(a c) Text(a) Code(c) Links()"},
        {{items[2], items[1], items[0]}, "History(c b a) Text(a) Code(c) Links(b)"},
        {{stranger, items[2]}, "History(d c) Text() Code(c) Links(d)"},
    };
    for (const auto& c : cases) {
        // Returns the row's result whatever is asked, so the query "x" only has to be something
        // other than white space, which would skip the search.
        const auto search = [&c](const ClipboardItemList&, const QString&) { return c.result; };
        const CategoryCache cache =
            ColumnBucketing::computeCategories({items, none, QStringLiteral("x"), 50, true, search}, kept);
        EXPECT_EQ(describe(cache.display), QString::fromUtf8(c.display));
        // The unsearched columns must come out the same for each row: neither the reversed order
        // nor the stranger d may reach them.
        EXPECT_EQ(describe(cache.all), QStringLiteral("History(a b c) Text(a) Code(c) Links(b)"));
    }
}

} // namespace
