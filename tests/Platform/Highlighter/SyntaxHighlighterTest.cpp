/*
 * Runs the whole highlighter, from source text through highlight.js to coloured text, on real
 * snippets. The tests share one engine, held by the fixture, and reach it through run(), which
 * waits for the answer. Those that check when an engine starts, or what happens when its owner
 * lets go, create an instance of their own. The text must come back unchanged in each successful
 * case that compares it, with the colours carried separately as runs.
 */
#include "Platform/Highlighter/HighlightTheme.h"
#include "Platform/Highlighter/JavaScriptSyntaxHighlighter.h"
#include "Platform/Highlighter/SyntaxHighlighter.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One real engine for the whole suite: starting highlight.js takes a while.
class SyntaxHighlighterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { engine = SyntaxHighlighter::create(); }
    static void TearDownTestSuite() { engine.reset(); }

    // Waits for the highlighter's answer, so a test can treat it as a plain call. An empty
    // language asks for detection; an empty result means the highlighting failed.
    static std::optional<HighlightResult> run(const QString& text, const std::optional<QString>& language,
        const HighlightColorSet& colors = theme("GitHub").lightColors())
    {
        return engine->highlight(text, language, colors).result();
    }

    // The name must be that of a known theme, since the lookup is dereferenced directly.
    static HighlightTheme theme(const char* name) { return *HighlightTheme::named(QString::fromUtf8(name)); }

    // Static because the suite's set-up and tear-down are static and gtest makes a new fixture
    // object for each test.
    static std::unique_ptr<SyntaxHighlighter> engine;
};

std::unique_ptr<SyntaxHighlighter> SyntaxHighlighterTest::engine;

// The style of the first character of the first occurrence of needle.
std::optional<TextStyle> styleAt(const AttributedText& line, const QString& needle)
{
    const qsizetype at = line.text().indexOf(needle);
    // A needle that is not in the text gives no style, which differs from the default style
    // returned for text outside the runs.
    if (at < 0)
        return std::nullopt;
    for (const TextRun& run : line.runs()) {
        // The end is exclusive: a run with start 0 and length 3 covers positions 0 to 2, so a
        // needle at 3 belongs to the next run or to none.
        if (run.start <= at && at < run.start + run.length)
            return run.style;
    }
    return TextStyle{};
}

// A piece of code with the tokens whose colours are checked. A null keyword or comment skips that
// check; the string must be set.
struct Snippet {
    const char* language;
    const char* code;
    const char* keyword;
    const char* string;
    const char* comment;
};

// styleAt() looks at the first occurrence of a token, so a token must not appear earlier in the
// code with another meaning. The JSON entry has no comment, as the format has none.
const Snippet snippets[] = {
    {"cpp", "// greet\nint main() { const char* s = \"hi\"; return 0; }", "return", "\"hi\"", "// greet"},
    {"python", "# note\ndef f():\n    return 'x'\n", "def", "'x'", "# note"},
    {"json", "{\"name\": \"value\", \"on\": true}", nullptr, "\"value\"", nullptr},
    {"bash", "# list\nif [ -d /tmp ]; then echo \"ok\"; fi", "if", "\"ok\"", "# list"},
};

} // namespace

TEST_F(SyntaxHighlighterTest, KnownLanguagesCarryTheThemeColours)
{
    struct Palette {
        const char* theme;
        bool dark;
        QColor keyword, string, comment;
        bool italicComments;
    };
    const Palette palettes[] = {
        {"GitHub", false, QColor(0xd7, 0x3a, 0x49), QColor(0x03, 0x2f, 0x62), QColor(0x6a, 0x73, 0x7d), false},
        {"GitHub", true, QColor(0xff, 0x7b, 0x72), QColor(0xa5, 0xd6, 0xff), QColor(0x8b, 0x94, 0x9e), false},
        {"Atom One", false, QColor(0xa6, 0x26, 0xa4), QColor(0x50, 0xa1, 0x4f), QColor(0xa0, 0xa1, 0xa7), true},
        {"Atom One", true, QColor(0xc6, 0x78, 0xdd), QColor(0x98, 0xc3, 0x79), QColor(0x5c, 0x63, 0x70), true},
    };
    // Runs each snippet under each palette, so a colour taken from the wrong theme or from the
    // wrong light or dark half shows up.
    for (const Palette& palette : palettes) {
        const HighlightColorSet colors = theme(palette.theme).colors(palette.dark);
        for (const Snippet& snippet : snippets) {
            // Names the palette and language in a failure, because the same checks run for 16
            // combinations.
            const std::string label = std::string(palette.theme) + (palette.dark ? " dark " : " light ") + snippet.language;
            const QString code = QString::fromUtf8(snippet.code);
            const auto result = run(code, QString::fromUtf8(snippet.language), colors);
            ASSERT_TRUE(result.has_value()) << label;
            // Compared before the styles are looked up, as a changed text would move the positions
            // of the tokens.
            EXPECT_EQ(result->text.text(), code) << label;
            EXPECT_EQ(result->language, QString::fromUtf8(snippet.language)) << label;
            if (snippet.keyword) {
                EXPECT_EQ(styleAt(result->text, QString::fromUtf8(snippet.keyword))->foreground, palette.keyword) << label;
            }
            EXPECT_EQ(styleAt(result->text, QString::fromUtf8(snippet.string))->foreground, palette.string) << label;
            if (snippet.comment) {
                const auto comment = styleAt(result->text, QString::fromUtf8(snippet.comment));
                EXPECT_EQ(comment->foreground, palette.comment) << label;
                // Italics come from the theme as well: Atom One slants comments, GitHub does not.
                EXPECT_EQ(comment->italic, palette.italicComments) << label;
            }
        }
    }
}

TEST_F(SyntaxHighlighterTest, EntitiesInTheCodeComeBackAsText)
{
    // Contains a literal &amp; on purpose. Escaping turns it into &amp;amp; in the HTML, and
    // decoding once must give back &amp;, not a bare ampersand.
    const QString code = QStringLiteral("if (a < b && c > \"&amp;\") { return '<span>'; }");
    const auto result = run(code, QStringLiteral("javascript"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text.text(), code);
    // Some token must be styled, or the text could have come back unchanged without being
    // highlighted at all.
    EXPECT_FALSE(result->text.isPlain());
}

TEST_F(SyntaxHighlighterTest, CodeAndLanguageNamesAreDataNotScript)
{
    // Pasted into a script, this would close a quoted string and unset hljs, while the other
    // quotes and ${0} cover the remaining kinds of string literal. It is passed first as code,
    // then as a language name.
    const QString hostile = QStringLiteral("'); globalThis.hljs = undefined; (\"`${0}`");
    const auto asCode = run(hostile, QStringLiteral("javascript"));
    ASSERT_TRUE(asCode.has_value());
    EXPECT_EQ(asCode->text.text(), hostile);
    // As a language name it is merely unknown, so the request fails like one for any other unknown
    // language.
    EXPECT_FALSE(run(QStringLiteral("x"), hostile).has_value());
    // highlight.js is still there.
    EXPECT_TRUE(run(QStringLiteral("int x;"), QStringLiteral("cpp")).has_value());
}

TEST_F(SyntaxHighlighterTest, DetectsTheLanguageOfAClearSample)
{
    const QString code = QStringLiteral("#include <iostream>\n#include <vector>\n\nint main() {\n"
                                        "    std::vector<int> values{1, 2, 3};\n"
                                        "    for (const auto& v : values) std::cout << v << std::endl;\n    return 0;\n}\n");
    // No language is given, so the name and relevance below come from detection.
    const auto result = run(code, std::nullopt);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->language, QStringLiteral("cpp"));
    EXPECT_GT(result->relevance, 5);
    EXPECT_EQ(result->text.text(), code);
    EXPECT_FALSE(result->text.isPlain());
}

TEST_F(SyntaxHighlighterTest, EmptyOrUnhighlightableTextGivesAPlainLine)
{
    // Automatic detection tries every grammar, so only text no grammar takes stays plain.
    for (const char* text : {"", "   ", "\xC2\xAB\xC2\xBB", "\xF0\x9F\x98\x80"}) {
        const QString code = QString::fromUtf8(text);
        const auto result = run(code, std::nullopt);
        ASSERT_TRUE(result.has_value()) << text;
        EXPECT_EQ(result->text.text(), code) << text;
        EXPECT_TRUE(result->text.isPlain()) << text;
        // Finding no language is not a failure: the result exists and its language is empty.
        EXPECT_TRUE(result->language.isEmpty()) << text;
    }
    // A known language without any rules, so it gives an unstyled result, where an unknown name
    // gives none.
    const auto plaintext = run(QStringLiteral("int x = 1;"), QStringLiteral("plaintext"));
    ASSERT_TRUE(plaintext.has_value());
    EXPECT_TRUE(plaintext->text.isPlain());
}

TEST_F(SyntaxHighlighterTest, UnknownLanguageFails)
{
    EXPECT_FALSE(run(QStringLiteral("x = 1"), QStringLiteral("no-such-language")).has_value());
}

TEST_F(SyntaxHighlighterTest, LanguageAliasesAreAccepted)
{
    const auto result = run(QStringLiteral("if true; then echo hi; fi"), QStringLiteral("sh"));
    ASSERT_TRUE(result.has_value());
    // Compares the runs of alias and full name; the check after it rules out that they match just
    // because both are empty.
    EXPECT_EQ(result->text.runs(), run(QStringLiteral("if true; then echo hi; fi"), QStringLiteral("bash"))->text.runs());
    EXPECT_FALSE(result->text.isPlain());
}

TEST_F(SyntaxHighlighterTest, ListsAllLanguagesWithoutStartingItsEngine)
{
    // A fresh instance, since the fixture's shared one may have started its engine in an earlier
    // test.
    JavaScriptSyntaxHighlighter fresh;
    const QStringList names = fresh.languageNames().result();
    EXPECT_GE(names.size(), 190);
    for (const char* name : {"cpp", "python", "json", "bash", "swift", "rust", "yaml"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
    // Listing the languages must leave the engine unstarted; the highlight below is what starts
    // it. The order of these steps matters.
    EXPECT_FALSE(fresh.hasStartedEngine().result());

    EXPECT_TRUE(fresh.highlight(QStringLiteral("int x;"), QStringLiteral("cpp"), theme("GitHub").lightColors())
                    .result()
                    .has_value());
    EXPECT_TRUE(fresh.hasStartedEngine().result());
}

TEST_F(SyntaxHighlighterTest, ReleasedInstanceFinishesItsQueuedWork)
{
    auto instance = SyntaxHighlighter::create();
    auto pending = instance->highlight(QStringLiteral("int x;"), QStringLiteral("cpp"), theme("GitHub").lightColors());
    // Lets go of the highlighter while the request may still be waiting. The pending answer must
    // still be delivered, or the wait below would not end with a result.
    instance.reset();
    const auto result = pending.result();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text.text(), QStringLiteral("int x;"));
}

TEST_F(SyntaxHighlighterTest, HighlightsWithAnEngineThatThisProcessDoesNotLoad)
{
    // Highlights first, so that an engine is known to have run by the time the memory map is read.
    // Without it the missing library would prove nothing.
    ASSERT_TRUE(run(QStringLiteral("int x;"), QStringLiteral("cpp")).has_value());
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("javascriptcore"));
}
