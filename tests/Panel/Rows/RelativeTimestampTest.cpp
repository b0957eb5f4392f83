/*
 * Checks the short age texts of rows in two steps: first the trimming of an already formatted
 * phrase, then the whole path from two times and a locale to the text. The moment and the locale
 * are passed in, so results do not depend on the machine's clock.
 */
#include "Panel/Rows/RelativeTimestamp.h"

#include <gtest/gtest.h>

namespace {

const QDateTime now(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);

} // namespace

TEST(RelativeTimestamp, DropsAgoALeadingInAndATrailingStop)
{
    // The stop goes only at the very end, after "ago" is removed: "5 min. ago" loses both, "2 hr.
    // ago and more" keeps its stop. "within" shows that the leading "in" needs its blank.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("5 min. ago"), QStringLiteral("5 min")},
        {QStringLiteral("in 3 days."), QStringLiteral("3 days")},
        {QStringLiteral("2 hr. ago and more"), QStringLiteral("2 hr. and more")},
        {QStringLiteral("vor 5 Min."), QStringLiteral("vor 5 Min")},
        {QStringLiteral("within"), QStringLiteral("within")},
        {QStringLiteral("in "), QString()},
    };
    for (const auto& [formatted, expected] : cases)
        EXPECT_EQ(RelativeTimestamp::trimmed(formatted), expected) << formatted.toStdString();
}

TEST(RelativeTimestamp, ShortTextsAtTheUnitBoundariesInAPinnedLocale)
{
    // Ages round down to the largest unit that fits, so 3599 seconds are 59 minutes and not an
    // hour.
    const std::pair<qint64, QString> cases[] = {
        {0, QStringLiteral("0 sec")},
        {59, QStringLiteral("59 sec")},
        {60, QStringLiteral("1 min")},
        {3599, QStringLiteral("59 min")},
        {3600, QStringLiteral("1 hr")},
        {86399, QStringLiteral("23 hr")},
        {86400, QStringLiteral("1 day")},
        {6 * 86400, QStringLiteral("6 days")},
        {7 * 86400, QStringLiteral("1 wk")},
        {40 * 86400, QStringLiteral("1 mo")},
        {400 * 86400, QStringLiteral("1 yr")},
    };
    for (const auto& [secondsAgo, expected] : cases)
        EXPECT_EQ(RelativeTimestamp::text(now.addSecs(-secondsAgo), now, "en_US"), expected) << secondsAgo;
    // A capture time ahead of the clock reads the same way without "in ".
    EXPECT_EQ(RelativeTimestamp::text(now.addSecs(120), now, "en_US"), QStringLiteral("2 min"));
}

TEST(RelativeTimestamp, FollowsTheLocale)
{
    // The German wording is left open; only the number and the difference from English are
    // checked.
    const QString german = RelativeTimestamp::text(now.addSecs(-2 * 3600), now, "de_DE");
    EXPECT_TRUE(german.contains(u'2')) << german.toStdString();
    EXPECT_NE(german, RelativeTimestamp::text(now.addSecs(-2 * 3600), now, "en_US"));
}
