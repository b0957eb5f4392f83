/*
 * Checks the path from a highlight.js style sheet to the style of a piece of text, then the themes
 * built into the program. CssThemeReader::read() turns CSS into a HighlightColorSet, which holds a
 * base style and a list of rules; styleFor() takes the classes of the nested spans around a text
 * and merges the rules that match. One shared sheet feeds the reader tests, so a change to it can
 * affect several cases. The theme tests then require usable light and dark sets for every listed
 * name.
 */
#include "Platform/Highlighter/CssThemeReader.h"
#include "Platform/Highlighter/HighlightTheme.h"

#include <gtest/gtest.h>

namespace {

// Builds the nesting that styleFor() takes, outermost span first. Each argument is one span and a
// space separates its classes: "hljs-title function_" is one span with two classes, while
// "hljs-meta", "hljs-keyword" are two spans, one inside the other.
QList<QStringList> path(std::initializer_list<const char*> spans)
{
    QList<QStringList> result;
    for (const char* classes : spans)
        result.append(QString::fromUtf8(classes).split(QLatin1Char(' ')));
    return result;
}

// The order of the rules matters: several later ones would change an expected result if the reader
// wrongly accepted them, such as the ::selection colour, the child combinator and the @media
// block.
const QString fixture = QStringLiteral(R"css(
pre code.hljs { display: block; padding: 1em }
/* a comment { color: red } */
.hljs { color: #333; background: #f8f8f8 }
.hljs::selection { color: #fff }
.hljs-keyword, .hljs-type { color: #a71d5d; font-weight: 700 }
.hljs-title { color: #795da3 }
.hljs-title.function_ { color: #0086b3 }
.hljs-meta .hljs-keyword { color: #1f7f1f }
.hljs-string { color: #df5000aa }
.hljs-comment { color: rgb(150, 152, 150); font-style: italic }
.hljs-emphasis { font-style: italic !important }
.hljs-strong { font-weight: bold; font-weight: nonsense }
.hljs-addition { background: #eaffea none repeat }
.hljs-deletion { background-color: var(--deleted) }
.hljs-link > .hljs-string { color: #000 }
.hljs-params { }
@media screen and (-ms-high-contrast: active) {
  .hljs-keyword { color: highlight }
}
.hljs-number { color: #abc }
.hljs .hljs-built_in { color: #010203 }
.other .hljs-symbol { color: #040506 }
)css");

} // namespace

TEST(CssThemeReader, ReadsTheBaseBlockAndClassRules)
{
    const HighlightColorSet colors = CssThemeReader::read(fixture);
    // The later .hljs::selection rule sets #fff; the base text must stay #333 all the same.
    EXPECT_EQ(colors.baseStyle().foreground, QColor(0x33, 0x33, 0x33));
    EXPECT_EQ(colors.baseStyle().background, QColor(0xf8, 0xf8, 0xf8));

    struct Case {
        const char* name;
        QList<QStringList> spans;
        // Filled in the order foreground, background, bold, italic. Whatever a case leaves out is
        // expected to be unset.
        TextStyle expected;
    };
    // Properties merge one by one. A keyword inside hljs-meta takes #1f7f1f from the two-part rule
    // but stays bold from the plain keyword rule, which the former does not touch. CSS writes
    // #df5000aa as red, green, blue, alpha, whereas Qt's own eight-digit form puts alpha first, so
    // passing the text straight to QColor would give a wrong colour.
    const Case cases[] = {
        {"plain keyword, weight 700 is bold", path({"hljs-keyword"}), {QColor(0xa7, 0x1d, 0x5d), {}, true, false}},
        {"second selector of a list", path({"hljs-type"}), {QColor(0xa7, 0x1d, 0x5d), {}, true, false}},
        {"compound selector beats the single class", path({"hljs-title function_"}), {QColor(0x00, 0x86, 0xb3)}},
        {"compound selector needs every class", path({"hljs-title"}), {QColor(0x79, 0x5d, 0xa3)}},
        {"descendant selector inside its ancestor", path({"hljs-meta", "hljs-keyword"}),
            {QColor(0x1f, 0x7f, 0x1f), {}, true, false}},
        {"alpha comes last in 8-digit hex", path({"hljs-string"}), {QColor(0xdf, 0x50, 0x00, 0xaa)}},
        {"rgb() and italic", path({"hljs-comment"}), {QColor(150, 152, 150), {}, false, true}},
        {"!important is dropped", path({"hljs-emphasis"}), {{}, {}, false, true}},
        {"unreadable value keeps the earlier one", path({"hljs-strong"}), {{}, {}, true, false}},
        {"background shorthand", path({"hljs-addition"}), {{}, QColor(0xea, 0xff, 0xea)}},
        {"variables are not read", path({"hljs-deletion"}), {}},
        {"child combinator is skipped, inherited colour stays", path({"hljs-link", "hljs-string"}),
            {QColor(0xdf, 0x50, 0x00, 0xaa)}},
        {"empty block", path({"hljs-params"}), {}},
        {"three-digit hex; @media block skipped", path({"hljs-number"}), {QColor(0xaa, 0xbb, 0xcc)}},
        {"unknown class", path({"hljs-unknown"}), {}},
        {"the root element is an ancestor", path({"hljs-built_in"}), {QColor(1, 2, 3)}},
        {"a missing ancestor fails the selector", path({"hljs-meta", "hljs-symbol"}), {}},
        {"inherits from the enclosing span", path({"hljs-comment", "hljs-unknown"}),
            {QColor(150, 152, 150), {}, false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colors.styleFor(c.spans), c.expected) << c.name;
}

TEST(CssThemeReader, HighContrastMediaBlockDoesNotOverrideKeywords)
{
    const HighlightColorSet colors = CssThemeReader::read(fixture);
    // The plain .hljs block belongs in baseStyle() and must not turn up among the rules too.
    for (const HighlightColorSet::Rule& rule : colors.rules())
        EXPECT_NE(rule.selector, HighlightColorSet::Selector{{QStringLiteral("hljs")}});
    // The @media rule has the same selector and comes later in the sheet, so it would win over
    // #a71d5d if its block were read.
    EXPECT_EQ(colors.styleFor(path({"hljs-keyword"})).foreground, QColor(0xa7, 0x1d, 0x5d));
}

TEST(CssThemeReader, GarbageGivesAnEmptySet)
{
    // Empty text, prose, stray braces and blocks cut off before their end must all give no colours
    // at all, not a partial set.
    for (const char* css : {"", "not css at all", "{{{", ".hljs-keyword { color: ", "}}} .a {"})
        EXPECT_TRUE(CssThemeReader::read(QString::fromUtf8(css)).isEmpty()) << css;
}

TEST(HighlightTheme, EveryThemeHasItsNameAndBothColourSets)
{
    // The comparison at the end covers order as well as spelling. The names are sorted without
    // regard to case, so "iA" comes before "ISBL Editor"; a new theme has to be added at its
    // sorted place.
    const QStringList expectedNames{"a11y", "Atom One", "Classic", "Edge", "GitHub", "Google", "Gradient", "Grayscale",
        "Harmonic16", "Heetch", "Horizon", "Humanoid", "iA", "ISBL Editor", "Kimbie", "NNFX", "Panda Syntax", "Papercolor",
        "Paraiso", "QT Creator", "Silk", "Solar Flare", "Solarized", "StackOverflow", "Standard", "Summerfruit",
        "Synth Midnight Terminal", "Tokyo Night", "Unikitty", "Xcode"};
    QStringList names;
    for (const HighlightTheme& theme : HighlightTheme::all()) {
        names.append(theme.rawName());
        EXPECT_EQ(theme.displayName(), theme.rawName());
        for (const bool dark : {false, true}) {
            const HighlightColorSet colors = theme.colors(dark);
            EXPECT_TRUE(colors.baseStyle().background.isValid()) << theme.rawName().toStdString() << dark;
            // A theme may set keywords apart by weight alone, so bold without a colour is
            // accepted.
            EXPECT_TRUE(colors.styleFor({{QStringLiteral("hljs-keyword")}}).foreground.isValid()
                || colors.styleFor({{QStringLiteral("hljs-keyword")}}).bold)
                << theme.rawName().toStdString() << dark;
        }
        // The comparison is strict, so a theme whose two backgrounds were equally light could not
        // pass it; those with a single variant are left out.
        if (!theme.hasSingleVariant()) {
            // A dark set is darker behind the text than the light one.
            EXPECT_LT(theme.darkColors().baseStyle().background.lightness(),
                theme.lightColors().baseStyle().background.lightness())
                << theme.rawName().toStdString();
        }
    }
    EXPECT_EQ(names, expectedNames);
}

TEST(HighlightTheme, LooksUpByExactRawName)
{
    EXPECT_TRUE(HighlightTheme::named(QStringLiteral("Atom One")).has_value());
    // The theme is called "GitHub": the lookup respects case, and a null name finds nothing.
    EXPECT_FALSE(HighlightTheme::named(QStringLiteral("github")).has_value());
    EXPECT_FALSE(HighlightTheme::named(QString()).has_value());
    EXPECT_TRUE(HighlightTheme::named(QStringLiteral("Xcode"))->hasSingleVariant());
}
