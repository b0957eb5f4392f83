/*
 * Checks that highlighted HTML becomes plain text with styled runs, and that such a text gives
 * matching layout formats. The theme CSS is parsed once into a shared colour set, which the table
 * of HTML cases is read with. The second test appends its pieces directly and reuses the same
 * colours without any HTML.
 */
#include "Platform/Highlighter/CssThemeReader.h"
#include "Platform/Highlighter/HighlightHtmlReader.h"

#include <gtest/gtest.h>

namespace {

// The rules leave properties out on purpose: subst sets a colour alone and comment italics alone,
// so a case can tell an unset property from a set one. There is no rule for hljs-params, which the
// unstyled case relies on.
const HighlightColorSet colors = CssThemeReader::read(
    QStringLiteral(".hljs { color: #111 } .hljs-keyword { color: #a00; font-weight: bold } .hljs-string { color: #0a0 }"
                   " .hljs-subst { color: #00a } .hljs-comment { font-style: italic }"));

const QColor keyword(0xaa, 0, 0);
const QColor string(0, 0xaa, 0);
const QColor subst(0, 0, 0xaa);

} // namespace

TEST(HighlightHtmlReader, DecodesTextAndStylesSpans)
{
    struct Case {
        const char* name;
        const char* html;
        const char* text;
        // Expected runs as start, length and style, counted in the decoded text. In the nested
        // case the decoded text splits into 0-2, 2-6 and 6-8, as &quot; counts as one character.
        QList<TextRun> runs;
    };
    const Case cases[] = {
        {"no markup stays plain", "a &lt; b &amp;&amp; c &gt; d", "a < b && c > d", {}},
        {"quotes and numeric entities", "&quot;x&quot; &#x27;y&#39; &#x1F600;", "\"x\" 'y' \xF0\x9F\x98\x80", {}},
        {"unknown and broken entities stay", "&bogus; & &#xZZ; &#0;", "&bogus; & &#xZZ; &#0;", {}},
        {"one span", "<span class=\"hljs-keyword\">int</span> x", "int x", {{0, 3, {keyword, {}, true, false}}}},
        {"nested span inherits unset properties",
            "<span class=\"hljs-string\">&quot;a<span class=\"hljs-subst\">${b}</span>c&quot;</span>", "\"a${b}c\"",
            {{0, 2, {string}}, {2, 4, {subst}}, {6, 2, {string}}}},
        {"unstyled class adds no run", "<span class=\"hljs-params\">(x)</span>", "(x)", {}},
        {"adjacent spans of one style join", "<span class=\"hljs-keyword\">a</span><span class=\"hljs-keyword\">b</span>",
            "ab", {{0, 2, {keyword, {}, true, false}}}},
        {"stray closing tag is text", "x</span>", "x</span>", {}},
        {"other tags are text", "<b>x</b>", "<b>x</b>", {}},
        {"unclosed span still styles its text", "<span class=\"hljs-comment\">// x", "// x",
            {{0, 4, {{}, {}, false, true}}}},
    };
    for (const Case& c : cases) {
        const AttributedText line = HighlightHtmlReader::read(QString::fromUtf8(c.html), colors);
        EXPECT_EQ(line.text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(line.runs(), c.runs) << c.name;
    }
}

TEST(AttributedText, FormatRangesCarryTheRunStyles)
{
    AttributedText line;
    line.append(QStringLiteral("if "), TextStyle{keyword, {}, true, false});
    line.append(QStringLiteral("x"), TextStyle{});
    line.append(QStringLiteral(" // y"), TextStyle{{}, string, false, true});
    ASSERT_EQ(line.text(), QStringLiteral("if x // y"));
    // The unstyled "x" at position 3 gives no range, so the second range starts at 4.
    const QList<QTextLayout::FormatRange> ranges = line.formatRanges();
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(ranges[0].start, 0);
    EXPECT_EQ(ranges[0].length, 3);
    EXPECT_EQ(ranges[0].format.foreground().color(), keyword);
    EXPECT_EQ(ranges[0].format.fontWeight(), QFont::Bold);
    EXPECT_EQ(ranges[1].start, 4);
    EXPECT_EQ(ranges[1].length, 5);
    EXPECT_EQ(ranges[1].format.background().color(), string);
    EXPECT_TRUE(ranges[1].format.fontItalic());
    // An unset colour must leave the property out, so that the text's own colour still applies.
    EXPECT_FALSE(ranges[1].format.hasProperty(QTextFormat::ForegroundBrush));
}
