/*
 * Checks that SearchMatcher gives the same answers as SearchFilter::filteredItems while it
 * remembers earlier searches and can match large texts on a worker. Tests on the fixture keep one
 * matcher across a run of searches, so a stale or wrongly narrowed answer differs from the
 * filter's. The later tests go through prepare, which calls its ready callback at once or after
 * the work is done, and then read the result with filter. Cancelling is done through a shared flag
 * handed to prepare.
 */
#include "Panel/State/Search/SearchMatcher.h"

#include "Panel/State/Search/SearchFilter.h"
#include "support/PanelTestItems.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class Matcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        items = PanelTestItems::makeAll({{"report"}, {"Reports list"}, {"Caf\u00e9 au lait"}, {"cafe\u0301 noir"},
            {"quarterly report draft"}, {"ABC def"}});
        auto pinned = PanelTestItems::make({"pinned report", "text", 0, true});
        auto entry = PanelTestItems::make({"report copy"});
        entry->setPinnedReference(pinned);
        items.push_back(pinned);
        items.push_back(entry);
    }

    // The matcher's answer, checked against the filter's for the same list.
    void expectAsTheFilter(const QString& search)
    {
        // Names are compared in order, so a result with the right items in another order fails
        // too.
        EXPECT_EQ(PanelTestItems::names(matcher.filter(items, search)),
            PanelTestItems::names(SearchFilter::filteredItems(items, search)))
            << search.toStdString();
    }

    ClipboardItemList items;
    SearchMatcher matcher;
};

// Items whose search texts hold count characters each; the first also the word.
ClipboardItemList largeItems(int count, qsizetype characters, const QString& word)
{
    ClipboardItemList items;
    for (int n = 0; n < count; ++n) {
        QString text = QStringLiteral("entry %1 ").arg(n);
        text += QString(characters, QLatin1Char('x'));
        if (n == 0)
            text += QLatin1Char(' ') + word;
        items.push_back(PanelTestItems::make({text}));
    }
    return items;
}

auto cancellation()
{
    // Shared ownership lets the test and the match under way hold the same flag, whichever of them
    // ends first.
    return std::make_shared<std::atomic<bool>>(false);
}

TEST_F(Matcher, AnswersAsTheFilterThroughTypingDeletingAndRewording)
{
    // Typed on, deleted back, words added, reordered and replaced, searches
    // seen before: narrowing and remembered answers give the filter's result.
    const QStringList session = {"r", "re", "rep", "repo", "report", "reports", "reportz", "report", "rep", "rep ort",
        "port rep", "rep ort list", "list", "", "   ", "REPORT DRAFT", "report draft", "draft", "caf\u00e9", "CAFE\u0301",
        "caf\u00e9 au", "cafe", "copy", "pinned", "abc def", "abc DEF"};
    for (const QString& search : session)
        expectAsTheFilter(search);
}

TEST_F(Matcher, SeesAChangedTextReferenceOrList)
{
    expectAsTheFilter(QStringLiteral("report"));
    expectAsTheFilter(QStringLiteral("reports"));

    // A search text computed afresh (a file count changed, say).
    items[0]->setTextContent(QStringLiteral("reports archive"));
    items[0]->rebuildSearchableText();
    // Until now only "Reports list" held "reports". The same search is asked again, so an answer
    // remembered for the old text would miss the first item.
    expectAsTheFilter(QStringLiteral("reports"));
    expectAsTheFilter(QStringLiteral("report"));

    // An item that comes to stand for a pinned item, and an entry that no
    // longer does (its pinned item went).
    items[4]->setPinnedReference(items[6]);
    expectAsTheFilter(QStringLiteral("report"));
    items[7]->setPinnedReference(nullptr);
    expectAsTheFilter(QStringLiteral("report"));

    // Another list: one item more, one fewer.
    items.push_back(PanelTestItems::make({"late report"}));
    // One added and one removed leave the length at eight, so the length alone can't tell the
    // matcher that the list is another.
    items.erase(items.begin() + 1);
    expectAsTheFilter(QStringLiteral("report"));
    expectAsTheFilter(QStringLiteral("reports"));
}

TEST_F(Matcher, KeepsNoItemOnceTheSearchIsEmpty)
{
    const long before = items[0].use_count();
    matcher.filter(items, QStringLiteral("report"));
    // The returned list is not kept, so the higher count comes from references the matcher holds
    // for its remembered search.
    EXPECT_GT(items[0].use_count(), before);
    matcher.filter(items, QStringLiteral("  "));
    EXPECT_EQ(items[0].use_count(), before);
}

TEST(SearchMatcher, SmallTextsAreReadyAtOnceLargeOnesAfterAWorkerMatchedThem)
{
    SearchMatcher matcher;
    const ClipboardItemList small = largeItems(3, 100, QStringLiteral("needle"));
    bool ready = false;
    matcher.prepare(small, QStringLiteral("needle"), cancellation(), [&ready] { ready = true; });
    EXPECT_TRUE(ready);

    const ClipboardItemList large = largeItems(3, SearchMatcher::inlineCharacters, QStringLiteral("needle"));
    for (const QString& search : {QStringLiteral("needle"), QStringLiteral("entry needle"), QStringLiteral("entry 1")}) {
        ready = false;
        matcher.prepare(large, search, cancellation(), [&ready] { ready = true; });
        EXPECT_FALSE(ready) << search.toStdString();
        // The callback comes while qWaitFor runs the event loop, and ready has to outlive it as
        // the lambda refers to it.
        EXPECT_TRUE(QTest::qWaitFor([&ready] { return ready; })) << search.toStdString();
        EXPECT_EQ(matcher.filter(large, search), SearchFilter::filteredItems(large, search)) << search.toStdString();
    }
    // A search seen before is ready at once.
    ready = false;
    matcher.prepare(large, QStringLiteral("needle"), cancellation(), [&ready] { ready = true; });
    EXPECT_TRUE(ready);
}

TEST(SearchMatcher, ACancelledMatchNeverCallsItsReady)
{
    SearchMatcher matcher;
    const ClipboardItemList large = largeItems(4, SearchMatcher::inlineCharacters, QStringLiteral("needle"));
    bool cancelledReady = false;
    auto cancelled = cancellation();
    matcher.prepare(large, QStringLiteral("needle"), cancelled, [&cancelledReady] { cancelledReady = true; });
    // The flag is raised after the match was asked for, and the same search is then asked again
    // with a flag of its own; the second must still become ready.
    cancelled->store(true);
    bool ready = false;
    matcher.prepare(large, QStringLiteral("needle"), cancellation(), [&ready] { ready = true; });
    EXPECT_FALSE(ready);
    EXPECT_TRUE(QTest::qWaitFor([&ready] { return ready; }));
    // Looked at only after the second match has reported, which gives the cancelled one time to
    // report wrongly.
    EXPECT_FALSE(cancelledReady);
    EXPECT_EQ(matcher.filter(large, QStringLiteral("needle")).size(), 1u);
}

} // namespace
