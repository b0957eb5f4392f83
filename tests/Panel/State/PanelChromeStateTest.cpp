/*
 * Checks the small state objects behind the panel: the tab selection with its counters, the search
 * text, the chrome, the column environment and the pinned heights. Where a change signal matters,
 * a SignalCounter is attached first and the test then shows which assignments move it and which
 * leave it still. The pinned heights are also checked for ownership, since a height is stored and
 * read under an owner id.
 */
#include "Panel/State/Layout/ColumnEnvironment.h"
#include "Panel/State/Layout/ColumnPinnedHeights.h"
#include "Panel/State/Layout/PanelChrome.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/State/Selection/TabSelectionState.h"

#include "support/SignalCounter.h"

#include <gtest/gtest.h>

namespace {

const QString text = QStringLiteral("Text");
const QString links = QStringLiteral("Links");

TEST(TabSelectionState, SelectingTheCurrentTabChangesNothing)
{
    TabSelectionState tabs;
    const int first = tabs.select(text);
    // Selecting a tab sets the revealing category, so it is emptied here; a repeated select that
    // set it again would then show up.
    tabs.setRevealingCategory(std::nullopt);
    // The counters start after the first select, so the signals of that real change are not
    // counted.
    SignalCounter sequence(&tabs, &TabSelectionState::sequenceChanged);
    SignalCounter revealing(&tabs, &TabSelectionState::revealingCategoryChanged);
    SignalCounter tokens(&tabs, &TabSelectionState::resetTokensChanged);

    EXPECT_EQ(tabs.select(text), first);

    EXPECT_EQ(sequence.count() + revealing.count() + tokens.count(), 0);
    EXPECT_EQ(tabs.revealingCategory(), std::nullopt);
    EXPECT_EQ(tabs.resetTokens().value(text), 1);
}

TEST(TabSelectionState, EachChangeRaisesTheSequenceAndTheTabsToken)
{
    TabSelectionState tabs;
    EXPECT_EQ(tabs.select(text), 1);
    EXPECT_EQ(tabs.select(links), 2);
    EXPECT_EQ(tabs.select(text), 3);

    EXPECT_EQ(tabs.sequence(), 3);
    // The tokens count per tab while the sequence counts across them: text was chosen first and
    // third, links second, which gives 2 and 1 against a sequence of 3.
    EXPECT_EQ(tabs.resetTokens(), (QHash<QString, int>{{text, 2}, {links, 1}}));
    EXPECT_EQ(tabs.selectedCategory(), text);
    EXPECT_EQ(tabs.revealingCategory(), text);
}

TEST(TabSelectionState, SelectingNoTabClearsTheSelectionAndKeepsTheTokens)
{
    TabSelectionState tabs;
    tabs.select(text);

    // Clearing counts as a change, so the sequence goes from 1 to 2, but there is no tab whose
    // token could rise.
    EXPECT_EQ(tabs.select(std::nullopt), 2);

    EXPECT_EQ(tabs.selectedCategory(), std::nullopt);
    EXPECT_EQ(tabs.revealingCategory(), std::nullopt);
    EXPECT_EQ(tabs.resetTokens(), (QHash<QString, int>{{text, 1}}));
}

TEST(TabSelectionState, AnInitialSelectionIsTheCurrentOne)
{
    TabSelectionState tabs(links);
    // The constructor sets the selection without counting it: the sequence is still 0 and nothing
    // is marked for revealing.
    EXPECT_EQ(tabs.select(links), 0);
    EXPECT_EQ(tabs.revealingCategory(), std::nullopt);
}

TEST(PanelChromeState, EqualAssignmentsNotifyNobody)
{
    SearchFieldState search;
    SignalCounter searchChanged(&search, &SearchFieldState::textChanged);
    // A fresh field is already empty, so this assignment is silent; of the three calls just the
    // first "re" notifies.
    search.setText(QString());
    search.setText(QStringLiteral("re"));
    search.setText(QStringLiteral("re"));
    EXPECT_EQ(searchChanged.count(), 1);

    PanelChrome chrome;
    SignalCounter chromeChanged(&chrome, &PanelChrome::clearableCategoriesChanged);
    chrome.setClearableCategories({text, links});
    // The same two titles in another order are equal, so a reordered list does not notify.
    chrome.setClearableCategories({links, text});
    EXPECT_EQ(chromeChanged.count(), 1);
    EXPECT_TRUE(chrome.clearableCategories().contains(links));
}

TEST(PanelChromeState, AnUnsetEnvironmentReadsAsTheDefaults)
{
    const ColumnEnvironment environment;
    EXPECT_EQ(environment.columnChromeMode, PanelChrome::Mode::columns);
    // Both pointers default to null, so a reader of an environment that was not filled in has to
    // test them first.
    EXPECT_EQ(environment.panelChrome, nullptr);
    EXPECT_EQ(environment.panelController, nullptr);
    EXPECT_FALSE(environment.columnCompactStyle);
    EXPECT_FALSE(environment.columnShowsNumberBadges);
}

TEST(ColumnPinnedHeights, OneObjectPerTitleForTheLifeOfTheRegistry)
{
    ColumnPinnedHeightRegistry registry;
    ColumnPinnedHeights* first = registry.forColumn(QStringLiteral("registry-title"));
    // Compares addresses, not contents: a second lookup of a title has to find the existing
    // object.
    EXPECT_EQ(registry.forColumn(QStringLiteral("registry-title")), first);
    EXPECT_NE(registry.forColumn(QStringLiteral("another-title")), first);
}

TEST(ColumnPinnedHeights, HeightsBelongToTheOwnerThatRecordedThem)
{
    ColumnPinnedHeightRegistry registry;
    ColumnPinnedHeights* heights = registry.forColumn(QStringLiteral("owner-title"));
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    EXPECT_EQ(heights->height(false, first), std::nullopt);

    heights->record(120, false, first);
    heights->record(90, true, first);
    EXPECT_EQ(heights->height(false, first), 120);
    EXPECT_EQ(heights->height(true, first), 90);
    // Another owner gets no value instead of the first owner's 120.
    EXPECT_EQ(heights->height(false, second), std::nullopt);

    // A new owner drops the other mode's height silently; its own mode notifies.
    SignalCounter listChanged(heights, &ColumnPinnedHeights::listChanged);
    SignalCounter gridChanged(heights, &ColumnPinnedHeights::gridChanged);
    // The height is the same 90 the first owner recorded, so the one signal comes from the change
    // of owner, not of number.
    heights->record(90, true, second);
    EXPECT_EQ(gridChanged.count(), 1);
    EXPECT_EQ(listChanged.count(), 0);
    EXPECT_EQ(heights->height(true, second), 90);
    EXPECT_EQ(heights->height(false, second), std::nullopt);
    EXPECT_EQ(heights->height(true, first), std::nullopt);

    // Owner, mode and height all match what is stored, so the count stays at 1.
    heights->record(90, true, second);
    EXPECT_EQ(gridChanged.count(), 1);
}

} // namespace
