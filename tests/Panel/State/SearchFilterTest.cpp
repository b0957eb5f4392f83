/*
 * Checks how a search is cut into words, when one search can only narrow the results of another,
 * and which items of a list a search keeps. The parts build on one another: searchTokens gives
 * lower-cased composed words, narrows compares two such word lists, and filteredItems takes the
 * raw search and the items. The filtering tests share one list from SetUp, which ends with a
 * pinned item and an entry standing for it, so the expected results also show what becomes of
 * those two.
 */
#include "Panel/State/Search/SearchFilter.h"
#include "support/PanelTestItems.h"

#include <gtest/gtest.h>

namespace {

struct TokenCase {
    QString text;
    QStringList tokens;
};

class SearchTokens : public ::testing::TestWithParam<TokenCase> { };

TEST_P(SearchTokens, LowerCaseComposedWordsBetweenRunsOfWhiteSpace)
{
    EXPECT_EQ(SearchFilter::searchTokens(GetParam().text), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchTokens,
    ::testing::Values(TokenCase{QStringLiteral("  Foo   bar "), {QStringLiteral("foo"), QStringLiteral("bar")}},
        TokenCase{QStringLiteral(" \t\n "), {}}, TokenCase{QString(), {}},
        TokenCase{QStringLiteral("ABC def"), {QStringLiteral("abc"), QStringLiteral("def")}},
        // No-break space and ideographic space separate words too.
        TokenCase{QStringLiteral("a\u00a0b\u3000c"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        // A decomposed e + acute becomes the composed letter.
        TokenCase{QStringLiteral("Cafe\u0301"), {QStringLiteral("caf\u00e9")}}));

// An earlier word has to lie whole inside a single later word, in any order. "report" after "rep
// ort" narrows since both parts are in it, while "rep" after "rep ort" does not, as nothing holds
// "ort". With no earlier words there is nothing to fail, so the answer is true.
TEST(SearchNarrowing, ASearchNarrowsAnotherWhenEachEarlierWordIsInOneOfItsWords)
{
    const struct {
        QStringList tokens;
        QStringList earlier;
        bool narrows;
    } cases[] = {
        {{"rep"}, {"re"}, true},
        {{"rep"}, {}, true},
        {{"rep", "ort"}, {"rep"}, true},
        {{"ort", "rep"}, {"rep"}, true},
        {{"report"}, {"rep", "ort"}, true},
        {{"re"}, {"rep"}, false},
        {{"rep"}, {"rep", "ort"}, false},
        {{"rex"}, {"rep"}, false},
        {{}, {"rep"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchFilter::narrows(c.tokens, c.earlier), c.narrows)
            << c.tokens.join(' ').toStdString() << " after " << c.earlier.join(' ').toStdString();
}

class FilteredItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        items =
            PanelTestItems::makeAll({{"report"}, {"Reports list"}, {"Caf\u00e9 au lait"}, {"cafe\u0301 noir"}, {"ABC def"}});
        pinned = PanelTestItems::make({"pinned report", "text", 0, true});
        entry = PanelTestItems::make({"report copy"});
        // This entry stands for the pinned item, so its own name must stay out of search results:
        // "rep ort" below finds "pinned report" but not "report copy".
        entry->setPinnedReference(pinned);
        items.push_back(pinned);
        items.push_back(entry);
    }
    QString matches(const QString& search)
    {
        return PanelTestItems::joinedNames(SearchFilter::filteredItems(items, search));
    }

    ClipboardItemList items;
    std::shared_ptr<ClipboardItem> pinned;
    std::shared_ptr<ClipboardItem> entry;
};

TEST_F(FilteredItems, EveryWordMustOccurSomewhereInTheSearchText)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("rep ort"), QStringLiteral("report Reports list pinned report")},
        {QStringLiteral("port rep"), QStringLiteral("report Reports list pinned report")},
        {QStringLiteral("reports"), QStringLiteral("Reports list")},
        {QStringLiteral("REPORTS LIST"), QStringLiteral("Reports list")},
        {QStringLiteral("list reports"), QStringLiteral("Reports list")},
        {QStringLiteral("reportz"), QString()},
        {QStringLiteral("ABC def"), QStringLiteral("ABC def")},
        {QStringLiteral("abc DEF"), QStringLiteral("ABC def")},
    };
    for (const auto& [search, expected] : cases)
        EXPECT_EQ(matches(search), expected) << search.toStdString();
}

TEST_F(FilteredItems, CanonicallyEquivalentFormsMatchEachOther)
{
    const QString both = QStringLiteral("Caf\u00e9 au lait cafe\u0301 noir");
    EXPECT_EQ(matches(QStringLiteral("caf\u00e9")), both);
    EXPECT_EQ(matches(QStringLiteral("CAFE\u0301")), both);
    // Both accented items are compared in composed form, where the accented e is one letter, so
    // the plain "cafe" is no part of either.
    EXPECT_EQ(matches(QStringLiteral("cafe")), QString()) << "a bare e is not the accented letter";
}

TEST_F(FilteredItems, AnEntryStandingForAPinNeverMatchesButStaysWithoutSearch)
{
    EXPECT_EQ(matches(QStringLiteral("copy")), QString());
    EXPECT_EQ(matches(QStringLiteral("pinned")), QStringLiteral("pinned report"));
    // A search of blanks has no words, so it must hand back the list whole and in order, the entry
    // included.
    for (const QString& empty : {QString(), QStringLiteral("   ")})
        EXPECT_EQ(SearchFilter::filteredItems(items, empty), items);
}

} // namespace
