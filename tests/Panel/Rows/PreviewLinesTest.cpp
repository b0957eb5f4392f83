/*
 * Pins how a text becomes the few lines shown in a code row, and how much room a row's insets and
 * corner take. Both are checked as plain functions from input to value, with no widget or store.
 * The line cases cover splitting, indentation and shortening first, then the length limits.
 */
#include "Panel/Rows/PreviewLines.h"
#include "Panel/Rows/RowInsets.h"

#include <gtest/gtest.h>

namespace {

// The separator makes blank lines visible: "x = 1|  ||y = 2" is four lines, the second of two
// spaces and the third empty. An empty list gives an empty string.
QString joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('|'));
}

} // namespace

TEST(PreviewLines, ShapesTheLinesACodeRowShows)
{
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    // The indent removed is that of the first line kept: four spaces go from "    if x:" and from
    // the line indented by eight, while "  z" and the tabbed line lack those four and stay as they
    // are. Above five lines the first two and last two remain around the dots.
    const Case cases[] = {
        {"blank only", QStringLiteral("\n  \n\t\n"), QString()},
        {"five kept", QStringLiteral("a\nb\nc\nd\ne"), QStringLiteral("a|b|c|d|e")},
        {"six shortened", QStringLiteral("a\nb\nc\nd\ne\nf"), QStringLiteral("a|b|...|e|f")},
        {"outer blanks dropped", QStringLiteral("\n\nx = 1\n  \n\ny = 2\n\n"), QStringLiteral("x = 1|  ||y = 2")},
        {"common indent", QStringLiteral("    if x:\n        y()\n  z\n\tw"), QStringLiteral("if x:|    y()|  z|\tw")},
        {"crlf is one break", QStringLiteral("a\r\nb\r\nc"), QStringLiteral("a|b|c")},
        {"lone cr breaks too", QStringLiteral("a\rb"), QStringLiteral("a|b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joined(buildPreviewLines(c.text)), c.expected);
    }
    EXPECT_TRUE(buildPreviewLines(std::nullopt).isEmpty());
}

TEST(PreviewLines, CutsLongLinesAndLongTexts)
{
    const QString exact(200, QLatin1Char('x'));
    EXPECT_EQ(buildPreviewLines(exact), QStringList{exact});
    // The dots come on top of the limit, so a cut line is 203 units long.
    const QStringList cut = buildPreviewLines(QString(250, QLatin1Char('y')));
    EXPECT_EQ(cut, QStringList{QString(200, QLatin1Char('y')) + QStringLiteral("...")});

    // Of a text above 5000 units only its first line counts.
    const QString longText = QStringLiteral("\n    q\n") + QString(6000, QLatin1Char('z'));
    EXPECT_EQ(buildPreviewLines(longText), QStringList{QStringLiteral("q")});

    // The cut at 2500 units never leaves half of a surrogate pair behind:
    // here the pair takes units 2499 and 2500, at the end of the first
    // non-blank line, which is short enough to come back whole.
    const QString emoji = QString(2400, QLatin1Char('\n')) + QString(99, QLatin1Char('a'))
        + QString::fromUtf8("\xF0\x9F\x98\x80") + QString(3000, QLatin1Char('b'));
    // Guards the test's own arithmetic: 2400 breaks and 99 letters fill units 0 to 2498.
    ASSERT_TRUE(emoji[2499].isHighSurrogate());
    EXPECT_EQ(buildPreviewLines(emoji), QStringList{QString(99, QLatin1Char('a'))});
}

TEST(RowInsets, InsetsShrinkWithSmallTextButNeverBelowTwo)
{
    // The values agree with taking one off the inset for each point below 13: 8 at 11 gives 6,
    // while 4 at 10 would give 1 and is raised to 2. Larger text adds nothing, so 12 at 16 stays
    // 12.
    EXPECT_EQ(RowInsets::fontScaledInset(8, 11), 6);
    EXPECT_EQ(RowInsets::fontScaledInset(4, 10), 2);
    EXPECT_EQ(RowInsets::fontScaledInset(12, 16), 12);
    EXPECT_EQ(RowInsets::fontScaledInset(6, 8), 2);
}

TEST(RowInsets, TheCornerReservesRoomForWhatItShows)
{
    // The second flag adds 36 to the first one's 40, not another 40.
    EXPECT_EQ(RowInsets::trailingReserve(true, true), 76);
    EXPECT_EQ(RowInsets::trailingReserve(true, false), 40);
    EXPECT_EQ(RowInsets::trailingReserve(false, true), 40);
    EXPECT_EQ(RowInsets::trailingReserve(false, false), 0);
    EXPECT_EQ(RowInsets::badgeFadeWidth(true, true, false, 13), 32);
    EXPECT_EQ(RowInsets::badgeFadeWidth(false, false, true, 13), 48);
    EXPECT_EQ(RowInsets::badgeFadeWidth(false, true, true, 13), 42);
    EXPECT_EQ(RowInsets::badgeFadeWidth(false, false, false, 13), 0);
    EXPECT_EQ(RowInsets::badgeFadeOpacity(false, false, true, false), 0) << "the badge hides nothing until Ctrl is held";
    EXPECT_EQ(RowInsets::badgeFadeOpacity(false, false, true, true), 1);
    EXPECT_EQ(RowInsets::badgeFadeOpacity(true, true, false, false), 1);
}
