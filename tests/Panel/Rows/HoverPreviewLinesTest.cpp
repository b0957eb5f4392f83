/*
 * Checks how a text is split into the lines a hover preview shows, and where it is cut: at 40
 * lines, at 500 units in a line and at 20,000 units in all. A table covers the breaks and the
 * truncated flag, and the checks after it pin the contents of the cut lines.
 */
#include "Panel/Rows/HoverPreviewLines.h"

#include <gtest/gtest.h>

TEST(HoverPreviewLines, LineRulesAndTheirLimits)
{
    const auto lines = [](int count, const QString& breakText = QStringLiteral("\n")) {
        QStringList list;
        // No break follows the last line, so lines(3) holds two breaks and makes three lines.
        for (int i = 0; i < count; ++i)
            list << QStringLiteral("line %1").arg(i);
        return list.join(breakText);
    };
    struct Case {
        const char* name;
        QString text;
        int count;
        bool truncated;
    };
    const Case cases[] = {
        {"41 lines", lines(41), 40, true},
        {"40 lines", lines(40), 40, false},
        {"trailing newline is an empty last line", lines(3) + u'\n', 4, false},
        {"crlf is one break", lines(40, QStringLiteral("\r\n")), 40, false},
        {"lone cr and u2028 break too", QStringLiteral("a\rb\u2028c"), 3, false},
        {"long single line", QString(30000, u'x'), 1, true},
    };
    for (const Case& c : cases) {
        const auto shown = HoverPreviewLines::of(c.text);
        EXPECT_EQ(shown.lines.size(), c.count) << c.name;
        EXPECT_EQ(shown.truncated, c.truncated) << c.name;
    }
    EXPECT_EQ(HoverPreviewLines::of(QString(30000, u'x')).lines.first().size(), 500);
    EXPECT_EQ(HoverPreviewLines::of(QStringLiteral("a\r\nb")).lines, (QStringList{"a", "b"}));
    // A cut at 20,000 units never splits a surrogate pair: 39 lines of 500
    // and a 40th whose character at unit 20,000 is an emoji.
    QString text;
    // Each line takes 501 units with its break, so 39 of them end at 19,539. The 460 letters bring
    // that to 19,999, where the emoji's first half sits.
    for (int i = 0; i < 39; ++i)
        text += QString(500, u'a') + u'\n';
    text += QString(460, u'b') + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail");
    ASSERT_TRUE(text.at(19999).isHighSurrogate());
    const auto cut = HoverPreviewLines::of(text);
    EXPECT_TRUE(cut.truncated);
    ASSERT_EQ(cut.lines.size(), 40);
    EXPECT_EQ(cut.lines.last(), QString(460, u'b'));
}
