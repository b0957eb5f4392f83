/*
 * Fixes the pure layout rules of a column header as tables of inputs and results: which controls a
 * row holds, how far it is padded, what starts the title area and which columns carry toggles. No
 * widget is made, since the rules are plain functions of flags and numbers.
 */
#include "Panel/Columns/ColumnHeaderRules.h"

#include "Panel/State/Layout/ColumnViewModes.h"

#include <gtest/gtest.h>

using namespace ColumnHeaderRules;

TEST(ColumnHeaderRules, ControlsOfTheWideAndNarrowRows)
{
    struct Case {
        // The expected triple reads "Clear", toggle, and whether the two share one place. The last
        // is true just for a narrow row that has both.
        bool narrow, toggle, clearable, yields;
        RowContent expected;
    };
    const Case cases[] = {
        {false, false, false, false, {false, false, false}}, {false, false, true, false, {true, false, false}},
        {false, true, false, false, {false, true, false}},
        {false, true, true, true, {true, true, false}}, // the wide row never yields
        {true, false, false, false, {false, false, false}}, {true, false, true, false, {true, false, false}},
        {true, true, false, true, {false, true, false}},
        {true, true, true, false, {false, true, true}}, // the toggle shows until the title is hovered
        {true, true, true, true, {true, false, true}}, // then "Clear" takes its place
    };
    for (const Case& c : cases) {
        // The trace prints the four flags as digits, so 1101 is the narrow row with a toggle that
        // yields but has nothing to clear.
        SCOPED_TRACE(testing::Message() << c.narrow << c.toggle << c.clearable << c.yields);
        EXPECT_EQ(rowContent(c.narrow, c.toggle, c.clearable, c.yields), c.expected);
    }
}

TEST(ColumnHeaderRules, PaddingsAndTheStartOfTheTitleArea)
{
    EXPECT_EQ(leadingPadding(false, true), 18);
    EXPECT_EQ(leadingPadding(true, true), 14);
    EXPECT_EQ(leadingPadding(true, false), 0);
    EXPECT_EQ(trailingPadding(true), 14);
    EXPECT_EQ(trailingPadding(false), 18);
    EXPECT_EQ(titleStart(false, true), TitleStart::TitleText);
    EXPECT_EQ(titleStart(true, true), TitleStart::StaticToggleThenTitle);
    EXPECT_EQ(titleStart(true, false), TitleStart::AnimatedToggleWithTitle);
}

TEST(ColumnHeaderRules, WhichColumnsCarryTheToggles)
{
    EXPECT_TRUE(showsHistoryToggle(true, true, 0));
    EXPECT_TRUE(showsHistoryToggle(true, false, 1));
    // Without the second flag, indexes 0 and 1 differ from 2: the toggle stops at index 2.
    EXPECT_FALSE(showsHistoryToggle(true, false, 2));
    EXPECT_FALSE(showsHistoryToggle(false, true, 0));
    for (const char* title : {"Files", "Media", "Colors"})
        EXPECT_TRUE(ColumnViewModes::hasViewMode(QString::fromLatin1(title))) << title;
    // The lower-case "files" shows that titles are matched by case.
    for (const char* title : {"Text", "Code", "Links", "History", "files"})
        EXPECT_FALSE(ColumnViewModes::hasViewMode(QString::fromLatin1(title))) << title;
}
