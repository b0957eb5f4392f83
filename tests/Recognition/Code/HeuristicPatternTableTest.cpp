/*
 * Pins the standard pattern table, so that an accidental change to a row shows up as a failure.
 * One test builds a detector from the table and asks it for patterns that did not compile; the
 * other compares each language with a hand-kept list of row counts and point ranges. A deliberate
 * change to the table has to be made in that list and in the totals too.
 */
#include "Recognition/Code/HeuristicCodeDetection.h"
#include "Recognition/Code/HeuristicPatternTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct LanguageShape {
    const char* name;
    int patterns;
    // Rows that are tried against the first lines of a text only.
    int nearTop;
    // A negative value means that the language has rows that count against it.
    int minPoints;
    int maxPoints;
};

// Per language: how many patterns, how many near top, and the points range.
const LanguageShape shapes[] = {
    {"swift", 25, 1, -3, 5},
    {"javascript", 29, 2, -4, 5},
    {"typescript", 15, 1, 3, 5},
    {"python", 31, 2, -10, 4},
    {"html", 14, 1, -6, 15},
    {"css", 12, 0, 2, 3},
    {"json", 8, 0, 1, 4},
    {"shell", 19, 0, -2, 3},
    {"java", 17, 2, 2, 5},
    {"kotlin", 15, 0, 2, 5},
    {"c", 18, 1, -1, 3},
    {"cpp", 20, 1, -1, 3},
    {"go", 16, 3, 1, 3},
    {"rust", 21, 1, 2, 4},
    {"ruby", 17, 1, 1, 3},
    {"php", 15, 2, -1, 4},
    {"cs", 18, 3, -10, 10},
    {"dart", 17, 1, 1, 5},
    {"yaml", 6, 1, 2, 3},
    {"xml", 6, 1, 2, 5},
    {"dockerfile", 12, 1, 2, 5},
    {"sql", 17, 0, 3, 5},
    {"lua", 15, 0, 1, 4},
    {"elixir", 10, 0, 3, 5},
    {"scala", 10, 0, 2, 5},
    {"perl", 11, 2, -2, 4},
    {"r", 10, 0, 2, 5},
    {"objectivec", 10, 1, 3, 5},
    {"haskell", 10, 2, 2, 5},
    {"powershell", 10, 0, 3, 5},
    {"toml", 6, 0, 2, 5},
    {"graphql", 8, 0, 2, 5},
    {"terraform", 8, 0, 3, 5},
    {"clojure", 10, 1, 2, 5},
    {"erlang", 10, 2, 2, 5},
    {"julia", 10, 1, 1, 5},
    {"groovy", 9, 0, 2, 5},
    {"fsharp", 12, 1, -5, 4},
};

} // namespace

// The detector leaves broken patterns out without failing, so they would otherwise show up just as
// missing points.
TEST(HeuristicPatternTableTest, EveryPatternCompiles)
{
    const HeuristicCodeDetection detector(HeuristicPatternTable::standard());
    EXPECT_TRUE(detector.invalidPatterns().isEmpty()) << detector.invalidPatterns().join(QLatin1Char('\n')).toStdString();
}

TEST(HeuristicPatternTableTest, LanguagesHaveTheirCountsAndPointRanges)
{
    const auto& table = HeuristicPatternTable::standard();
    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(table.languages.size(), std::size(shapes));
    int total = 0;
    int nearTopTotal = 0;
    for (std::size_t i = 0; i < table.languages.size(); ++i) {
        const auto& language = table.languages[i];
        const auto& shape = shapes[i];
        SCOPED_TRACE(shape.name);
        // The position is checked along with the name, because a tie goes to the earlier language.
        EXPECT_EQ(language.name, QLatin1String(shape.name));
        EXPECT_EQ(int(language.rows.size()), shape.patterns);
        const auto nearTop = std::count_if(language.rows.begin(), language.rows.end(), [](auto& r) { return r.nearTop; });
        EXPECT_EQ(nearTop, shape.nearTop);
        // Each language needs at least one row, since both iterators are dereferenced below.
        const auto [low, high] = std::minmax_element(
            language.rows.begin(), language.rows.end(), [](auto& a, auto& b) { return a.points < b.points; });
        EXPECT_EQ(low->points, shape.minPoints);
        EXPECT_EQ(high->points, shape.maxPoints);
        // Compares two truth values, so it fails in both directions: for an SQL row without the
        // case-insensitive prefix, and for a row of another language that has it.
        for (const auto& row : language.rows)
            EXPECT_EQ(row.pattern.startsWith(QLatin1String("(?i)")), language.name == QLatin1String("sql"))
                << row.pattern.toStdString();
        total += int(language.rows.size());
        nearTopTotal += int(nearTop);
    }
    // The totals guard the list above as well: changing a count there together with the table
    // still fails here. Moving a row from one language to another keeps the 527, and the counts
    // per language catch it.
    EXPECT_EQ(total, 527);
    EXPECT_EQ(nearTopTotal, 35);
    ASSERT_EQ(table.generic.size(), 7u);
    // Generic rows are meant to count anywhere in the text, so none may be limited to the first
    // lines.
    EXPECT_TRUE(std::none_of(table.generic.begin(), table.generic.end(), [](auto& r) { return r.nearTop; }));
}
