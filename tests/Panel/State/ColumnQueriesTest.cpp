/*
 * Checks the questions the panel asks about its columns when they stand side by side, appear as
 * tabs or shrink to a single compact column. Each test builds a small CategoryCache from titles,
 * combines it with a selection and mode flags in ColumnQueries and compares the answers. Tab
 * indices count only columns that have a tab, whereas column indices count all visible ones, so
 * the two differ as soon as an empty column stands in front. The last test covers the pins that
 * lead History during a compact search.
 */
#include "Panel/State/Items/ColumnQueries.h"
#include "support/PanelTestItems.h"

#include <gtest/gtest.h>

using Mode = PanelChrome::Mode;

namespace {

// A cache whose visible columns are the given titles; a title written with
// a trailing "*" holds only pinned items, one without items is "-", so that
// "History Text Links-" has an empty Links column outside the tabs.
CategoryCache cacheOf(const QStringList& columns)
{
    CategoryCache cache;
    for (QString title : columns) {
        // Both markers are read before chop() removes them, so the entry gets the bare title.
        const bool empty = title.endsWith(QLatin1Char('-'));
        const bool pinnedOnly = title.endsWith(QLatin1Char('*'));
        if (empty || pinnedOnly)
            title.chop(1);
        CategoryEntry entry{title, {}};
        if (!empty)
            entry.items.push_back(PanelTestItems::make({title.toLower(), "text", 0, pinnedOnly}));
        // An empty column still goes into all, display and visible and is left out of tabs alone.
        // This is what makes tab and column indices drift apart.
        cache.all.push_back(entry);
        cache.display.push_back(entry);
        cache.visible.push_back(entry);
        if (!empty)
            cache.tabs.push_back(entry);
    }
    return cache;
}

// One row of inputs and expected answers, filled by position. An expected nullopt means that there
// is no such tab or column. selectedTab counts along the tabs, while single and defaultColumn
// count along the visible columns.
struct QueryCase {
    const char* what;
    QStringList columns;
    std::optional<QString> selected;
    bool compact;
    bool tabs;
    bool collapsed;
    std::optional<int> selectedTab;
    std::optional<int> single;
    std::optional<int> defaultColumn;
    // Per visible column: 's' skipped, '.' selectable; one more at the end for the index past the list.
    const char* skipped;
};

class Queries : public ::testing::TestWithParam<QueryCase> { };

TEST_P(Queries, AnswerWithinTheVisibleColumns)
{
    const QueryCase& c = GetParam();
    const CategoryCache cache = cacheOf(c.columns);
    const ColumnQueries q({cache, c.selected, c.compact, c.tabs, c.collapsed});
    EXPECT_EQ(q.selectedTabIndex(), c.selectedTab);
    EXPECT_EQ(q.singleColumnIndex(), c.single);
    EXPECT_EQ(q.defaultColumnIndex(), c.defaultColumn);
    QString skipped;
    // Runs one index beyond the last column on purpose, so a cache of three columns yields four
    // characters and the last must be skipped.
    for (int column = 0; column <= static_cast<int>(cache.visible.size()); ++column)
        skipped += q.isColumnSkipped(column) ? QLatin1Char('s') : QLatin1Char('.');
    EXPECT_EQ(skipped, QString::fromLatin1(c.skipped));
    // A negative index, such as the -1 that stands for no active column, counts as skipped too.
    EXPECT_TRUE(q.isColumnSkipped(-1));
}

const QStringList htl{QStringLiteral("History"), QStringLiteral("Text"), QStringLiteral("Links")};

// With Links selected and Text empty, the tabs are History and Links, so the tab index is 1 while
// the column index is 2. A selection that has no tab falls back to the first tab. A collapsed
// History is skipped only when it comes first, which moves the default column from 0 to 1; if it
// stands alone, no default is left. A default does not promise a selectable column: compact
// without History answers 0 although each column is skipped.
INSTANTIATE_TEST_SUITE_P(Cases, Queries,
    ::testing::Values(QueryCase{"columns", htl, std::nullopt, false, false, false, 0, std::nullopt, 0, "...s"},
        QueryCase{"columns, History collapsed", htl, std::nullopt, false, false, true, 0, std::nullopt, 1, "s..s"},
        QueryCase{"columns, collapsed History alone", {QStringLiteral("History")}, std::nullopt, false, false, true, 0,
            std::nullopt, std::nullopt, "ss"},
        QueryCase{"columns, collapsed but History not first", {QStringLiteral("Text"), QStringLiteral("Links")},
            std::nullopt, false, false, true, 0, std::nullopt, 0, "..s"},
        QueryCase{"columns, nothing visible", {}, std::nullopt, false, false, false, std::nullopt, std::nullopt,
            std::nullopt, "s"},
        QueryCase{"compact shows History", htl, std::nullopt, true, false, false, 0, 0, 0, ".sss"},
        QueryCase{"compact without History", {QStringLiteral("Text"), QStringLiteral("Links")}, std::nullopt, true, false,
            false, 0, std::nullopt, 0, "sss"},
        QueryCase{"tabs, Links selected", htl, QStringLiteral("Links"), false, true, false, 2, 2, 2, "ss.s"},
        QueryCase{"tabs, selection no tab any more", htl, QStringLiteral("Colors"), false, true, false, 0, 0, 0, ".sss"},
        QueryCase{"tabs, the selected column is empty and no tab",
            {QStringLiteral("History"), QStringLiteral("Text-"), QStringLiteral("Links")}, QStringLiteral("Links"), false,
            true, false, 1, 2, 2, "ss.s"},
        QueryCase{"tabs, no tabs", {QStringLiteral("Text-")}, QStringLiteral("Text"), false, true, false, std::nullopt,
            std::nullopt, 0, "ss"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(ColumnQueries, ActiveColumnAndClearablesFollowTheMode)
{
    // Text holds only a pinned item, which keeps its tab but leaves it nothing to clear.
    const CategoryCache cache = cacheOf({QStringLiteral("History"), QStringLiteral("Text*"), QStringLiteral("Links")});
    const ColumnQueries tabs({cache, QStringLiteral("Links"), false, true, false});
    // The mode is passed with the call and decides the answer, so one object built for tabs can
    // answer for the other modes as well.
    EXPECT_EQ(tabs.activeColumnIndex(Mode::tabs), 2);
    EXPECT_EQ(tabs.activeColumnIndex(Mode::compact), 0);
    // Side by side no single column is the active one, hence -1.
    EXPECT_EQ(tabs.activeColumnIndex(Mode::columns), -1);
    EXPECT_EQ(tabs.chromeClearables(Mode::tabs), QSet<QString>{QStringLiteral("Links")});
    EXPECT_EQ(tabs.chromeClearables(Mode::compact), QSet<QString>{QStringLiteral("History")});
    // Text is missing here because it holds nothing but pins.
    EXPECT_EQ(tabs.chromeClearables(Mode::columns), (QSet<QString>{QStringLiteral("History"), QStringLiteral("Links")}));
    EXPECT_EQ(tabs.selectedTabTitle(), QStringLiteral("Links"));
    EXPECT_TRUE(tabs.selectedTabHasUnpinnedItems());

    const ColumnQueries pinnedTab({cache, QStringLiteral("Text"), false, true, false});
    EXPECT_FALSE(pinnedTab.selectedTabHasUnpinnedItems()) << "only pins: nothing to clear";
    EXPECT_TRUE(pinnedTab.chromeClearables(Mode::tabs).isEmpty());

    const CategoryCache empty;
    const ColumnQueries none({empty, std::nullopt, false, true, false});
    EXPECT_EQ(none.selectedTabTitle(), std::nullopt);
    EXPECT_FALSE(none.selectedTabHasUnpinnedItems());
    EXPECT_TRUE(none.chromeClearables(Mode::tabs).isEmpty());
    // The index is 0 even though there is no column at all, so a caller has to check the range
    // before using it.
    EXPECT_EQ(none.activeColumnIndex(Mode::tabs), 0);
    // Without a History entry in the cache the compact column is still a usable one: it has the
    // title and no items.
    EXPECT_EQ(none.compactColumn().title, QStringLiteral("History"));
    EXPECT_TRUE(none.compactColumn().items.empty());
}

TEST(ColumnQueries, HistoryLeadsWithTheOtherColumnsPinsInTheCompactSearch)
{
    // The third value sets the order of the pins: early with 1 comes before late with 9.
    // justPinned is not pinned itself and becomes a pin only through the override below.
    auto early = PanelTestItems::make({"early", "text", 1, true});
    auto late = PanelTestItems::make({"late", "text", 9, true});
    auto link = PanelTestItems::make({"link", "link", 3, true});
    auto justPinned = PanelTestItems::make({"justPinned", "text", 0});
    auto plain = PanelTestItems::make({"plain"});
    CategoryCache cache;
    cache.display = {{QStringLiteral("History"), {justPinned, plain}},
        {QStringLiteral("Text"), {late, justPinned, early, plain}}, {QStringLiteral("Links"), {link}},
        {QStringLiteral("Colors"), {late}}};
    PinOverrides overrides;
    overrides.insert(justPinned->id(), {true, PanelTestItems::baseTime().addSecs(30)});

    const ColumnQueries compact({cache, std::nullopt, true, false, false});
    // Text comes first and gives early, late and justPinned by date; plain is no pin and drops
    // out. Links then adds link, and the late in Colors is not repeated. link has the value 3 but
    // stays behind late with 9, so dates sort within a column and not across columns.
    EXPECT_EQ(PanelTestItems::joinedNames(compact.historyLeadingPins(QStringLiteral("x"), overrides)),
        QStringLiteral("early late justPinned link"));
    // Without a search text there are no leading pins, even in the compact panel.
    EXPECT_TRUE(compact.historyLeadingPins(QString(), overrides).empty());
    const ColumnQueries columns({cache, std::nullopt, false, false, false});
    // The same search yields none side by side or in tabs: leading pins belong to the compact
    // panel alone.
    EXPECT_TRUE(columns.historyLeadingPins(QStringLiteral("x"), overrides).empty());
    const ColumnQueries tabs({cache, std::nullopt, false, true, false});
    EXPECT_TRUE(tabs.historyLeadingPins(QStringLiteral("x"), overrides).empty());
}

} // namespace
