/*
 * Checks the row height derived from the font size, the steps in which that size changes, and the
 * cache of code fonts. The plain tests use made-up line heights or the system font; the fixture
 * tests change a settings object and look at the derived height, the signals and the stored size.
 * The fixture tests take their expected heights from RowMetrics itself, since the figures of a
 * system font differ between machines.
 */
#include "SettingsFixture.h"

#include "Model/CodeFontCache.h"
#include "Model/RowMetrics.h"
#include "support/SignalCounter.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <functional>

class RowMetricsTest : public SettingsFixture { };

TEST(RowMetrics, RowHeightIsTheTallerOfTwoLinesAndALineWithASmallerOneNeverBelow32)
{
    // Line heights of made-up fonts, with the figures worked out by hand.
    const auto proportional = [](double size) { return 1.2 * size; };
    // Jumps from 10 to 20 points between sizes 12 and 13.
    const auto stepped = [](double size) { return size < 13 ? 10.0 : 20.0; };
    struct Case {
        const char* name;
        std::function<double(double)> lineHeight;
        double size;
        double expected;
    };
    // The smaller line is measured one point below the given size: 14.4 is 1.2 x 12 for size 13.
    // In the last row 2 x 10 = 20 and 10 + 2 + 10 = 22 both fall short, so the minimum of 32
    // applies.
    const Case cases[] = {
        // 15.6 + 2 + 14.4 = 32 beats 2 x 15.6 = 31.2
        {"small sizes stay at the minimum", proportional, 13, 32},
        // 19.2 + 2 + 18 = 39.2 beats 38.4, rounded up
        {"line plus smaller line, rounded up", proportional, 16, 40},
        // 48 + 2 + 46.8 = 96.8 beats 96
        {"large font", proportional, 40, 97},
        // 2 x 20 = 40 beats 20 + 2 + 10 = 32
        {"two full lines when the smaller size is much shorter", stepped, 13, 40},
        {"never below 32", stepped, 12, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RowMetrics::minRowContentHeight(c.size, c.lineHeight), c.expected);
    }
}

TEST(RowMetrics, TheSystemFontGivesTallerRowsForLargerSizes)
{
    EXPECT_EQ(RowMetrics::lineHeight(0), 0);
    EXPECT_GT(RowMetrics::lineHeight(13), RowMetrics::lineHeight(12));
    EXPECT_EQ(RowMetrics::minRowContentHeight(1), 32);
    EXPECT_GT(RowMetrics::minRowContentHeight(40), RowMetrics::minRowContentHeight(16));
    // The comparison is strict, but the height may equal two full lines exactly; taking one off
    // allows for that.
    EXPECT_GT(RowMetrics::minRowContentHeight(40), 2 * RowMetrics::lineHeight(40) - 1);
}

TEST_F(RowMetricsTest, AdjustFontSizeStepsWithinTenToSixteen)
{
    struct Case {
        double start;
        double delta;
        bool changed;
        double result;
    };
    // A step past a limit is cut, not refused: 15.5 + 1 = 16.5 gives 16 and counts as a change.
    // Only a size already at the limit returns false.
    const Case cases[] = {
        {16, +1, false, 16},
        {15.5, +1, true, 16},
        {10, -1, false, 10},
        {13, -1, true, 12},
        {10.5, -1, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        AppSettings& s = start();
        s.setFontSize(c.start);
        // Created after setFontSize(), so only the signal of the step itself is counted.
        SignalCounter size(&s, &AppSettings::fontSizeChanged);
        EXPECT_EQ(s.adjustFontSize(c.delta), c.changed);
        EXPECT_EQ(s.fontSize(), c.result);
        EXPECT_EQ(size.count(), c.changed ? 1 : 0);
        EXPECT_EQ(stored(QStringLiteral("fontSize")), QJsonValue(c.result));
        EXPECT_EQ(s.minRowContentHeight(), RowMetrics::minRowContentHeight(c.result));
    }
}

TEST_F(RowMetricsTest, RowHeightIsComputedAtStartAndSignalledOnlyWhenItChanges)
{
    writeDefaults({{QStringLiteral("fontSize"), 16}});
    AppSettings& s = start();
    EXPECT_EQ(s.minRowContentHeight(), RowMetrics::minRowContentHeight(16));

    SignalCounter height(&s, &AppSettings::minRowContentHeightChanged);
    s.setFontSize(16);
    EXPECT_EQ(height.count(), 0);
    // The range of 10 to 16 belongs to adjustFontSize(); setting a size directly takes 40 as it
    // is.
    s.setFontSize(40);
    EXPECT_EQ(s.minRowContentHeight(), RowMetrics::minRowContentHeight(40));
    EXPECT_EQ(height.count(), 1);
}

TEST_F(RowMetricsTest, CodeFontUsesAnInstalledFamilyElseTheMonospacedFontAndCachesPerSize)
{
    AppSettings& s = start();
    // QFontInfo names the font really in use, while QFont::family() only repeats the requested
    // name. The fallback can therefore only be recognised through QFontInfo.
    const QString fixedFamily = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();

    s.setCodeFontFamily(QStringLiteral("No Such Family 12345"));
    const QFont fallback = s.codeFont(12);
    EXPECT_EQ(QFontInfo(fallback).family(), fixedFamily);
    EXPECT_EQ(fallback.pointSizeF(), 12);

    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const QString installed = families.first();
    // Setting the family, even to its current value, empties the cache.
    s.setCodeFontFamily(installed);
    EXPECT_EQ(s.codeFont(12).family(), installed);
    EXPECT_EQ(s.codeFont(14).pointSizeF(), 14);
    // Sizes 12 and 14 hold one entry each.
    EXPECT_EQ(s.cachedCodeFontCount(), 2);
    s.setCodeFontFamily(installed);
    EXPECT_EQ(s.cachedCodeFontCount(), 0);
    s.setCodeFontFamily(QStringLiteral("No Such Family 12345"));
    EXPECT_EQ(QFontInfo(s.codeFont(14)).family(), fixedFamily);
}

TEST(CodeFontCache, KeepsOneFontPerSizeUntilClearedAndStaysWithinItsCap)
{
    CodeFontCache cache;
    const QFont first = cache.font(QString(), 12);
    // The owner clears the cache when the family changes; until then the size decides.
    EXPECT_EQ(cache.font(QStringLiteral("DejaVu Serif"), 12), first);
    EXPECT_EQ(cache.count(), 1);
    // Asks for five sizes more than the cap allows. Only the bound is checked, not which fonts
    // remain.
    for (int size = 1; size <= CodeFontCache::capacity + 5; ++size)
        cache.font(QString(), size);
    EXPECT_LE(cache.count(), CodeFontCache::capacity);
    cache.clear();
    EXPECT_EQ(cache.count(), 0);
}
