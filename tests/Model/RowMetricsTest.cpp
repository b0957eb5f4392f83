#include "SettingsFixture.h"

#include "Model/CodeFontCache.h"
#include "Model/RowMetrics.h"
#include "support/SignalCounter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>

class RowMetricsTest : public SettingsFixture {};

TEST_F(RowMetricsTest, RowHeightFollowsTheFontMetricsAndNeverFallsBelow32)
{
    for (const double size : {10.0, 13.0, 16.0, 40.0}) {
        SCOPED_TRACE(size);
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSizeF(size);
        const QFontMetricsF metrics(font);
        EXPECT_DOUBLE_EQ(RowMetrics::lineHeight(size), metrics.ascent() + metrics.descent() + metrics.leading());
        const double a = RowMetrics::lineHeight(size);
        const double b = RowMetrics::lineHeight(size - 1);
        const double expected = std::max(32.0, std::ceil(std::max(2 * a, a + 2 + b)));
        EXPECT_EQ(RowMetrics::minRowContentHeight(size), expected);
    }
    EXPECT_EQ(RowMetrics::minRowContentHeight(1), 32);
    EXPECT_GT(RowMetrics::minRowContentHeight(40), 32) << "a large font must give taller rows";
}

TEST_F(RowMetricsTest, AdjustFontSizeStepsWithinTenToSixteen)
{
    struct Case {
        double start;
        double delta;
        bool changed;
        double result;
    };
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
    s.setFontSize(40);
    EXPECT_EQ(s.minRowContentHeight(), RowMetrics::minRowContentHeight(40));
    EXPECT_EQ(height.count(), 1);
}

TEST_F(RowMetricsTest, CodeFontUsesAnInstalledFamilyElseTheMonospacedFontAndCachesPerSize)
{
    AppSettings& s = start();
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
    s.setCodeFontFamily(installed);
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
    for (int size = 1; size <= CodeFontCache::capacity + 5; ++size)
        cache.font(QString(), size);
    EXPECT_LE(cache.count(), CodeFontCache::capacity);
    cache.clear();
    EXPECT_EQ(cache.count(), 0);
}
