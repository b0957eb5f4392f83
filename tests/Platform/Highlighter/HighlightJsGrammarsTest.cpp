/*
 * Checks the lookup from language names to grammar scripts, the script context that registers
 * grammars, and the release of the embedded files' memory. A context with every grammar loaded
 * serves as the reference: its names test the lookup table, and its output is what a context
 * loading on demand must match. The on-demand context is carried through its test in order, since
 * the count of registered scripts grows with what has been asked of it.
 */
#include "Platform/Highlighter/HighlightJsContext.h"
#include "Platform/Highlighter/HighlightJsGrammars.h"
#include "Platform/Highlighter/HighlightJsResources.h"

#include <QDirIterator>
#include <QResource>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(HighlightJsGrammars, EveryNameHighlightJsKnowsLeadsToTheScriptOfItsLanguage)
{
    HighlightJsContext everything(HighlightJsContext::Grammars::all);
    const QHash<QString, QString> names = everything.registeredNames();
    ASSERT_GT(names.size(), 190);
    const HighlightJsGrammars& grammars = HighlightJsGrammars::shared();
    QStringList ids;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        // Names the alias and language in a failure, since the loop runs over many of them.
        SCOPED_TRACE(it.key().toStdString() + " -> " + it.value().toStdString());
        const QStringList own = grammars.scriptsFor(it.value());
        ASSERT_FALSE(own.isEmpty());
        // value(0) gives an empty string for an unknown alias, so a missing entry fails the
        // comparison instead of reading past the list. The first script is the one compared
        // because a language may bring others along.
        EXPECT_EQ(grammars.scriptsFor(it.key()).value(0), own.first());
        // A name that maps to itself is a language id; the rest are aliases.
        if (it.key() == it.value())
            ids.append(it.key());
    }
    // QHash has no fixed order, so the ids are sorted before they are compared with the list.
    ids.sort();
    EXPECT_EQ(grammars.languageIds(), ids);
    EXPECT_TRUE(grammars.scriptsFor(QStringLiteral("no-such-language")).isEmpty());
}

TEST(HighlightJsContext, RegistersOnlyTheGrammarsAskedForAndHighlightsAsWithAllOfThem)
{
    HighlightJsContext onDemand;
    HighlightJsContext everything(HighlightJsContext::Grammars::all);
    const struct {
        const char* language;
        const char* code;
    } cases[] = {
        {"python", "def f(x):\n    return 'x' * 2  # twice"},
        {"C++", "template <class T> T twice(T x) { return x * 2; }"},
        // markup with a script and a style: the embedded grammars come along
        {"html", "<style>p { color: red; }</style><script>const x = `a${1}`;</script><p>hi</p>"},
        {"erb", "<% if @user %><p><%= @user.name %></p><% end %>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString code = QString::fromUtf8(c.code);
        const QString language = QString::fromUtf8(c.language);
        const auto expected = everything.highlight(code, language);
        const auto result = onDemand.highlight(code, language);
        ASSERT_TRUE(expected && result);
        EXPECT_EQ(result->html, expected->html);
        EXPECT_TRUE(result->html.contains(QStringLiteral("hljs-")));
    }
    // python, cpp, xml with css, javascript and handlebars, erb: far from all
    EXPECT_LT(onDemand.registeredScriptCount(), 12);
    // An unknown language gives no result rather than falling back to detection.
    EXPECT_FALSE(onDemand.highlight(QStringLiteral("x"), QStringLiteral("no-such-language")));

    // Detection weighs every language, so it registers them all.
    const QString sample = QStringLiteral("#!/usr/bin/env python3\nimport sys\n\ndef main():\n    print(sys.argv)\n");
    const auto detected = onDemand.highlight(sample, std::nullopt);
    ASSERT_TRUE(detected);
    EXPECT_EQ(detected->language, everything.highlight(sample, std::nullopt)->language);
    EXPECT_EQ(onDemand.registeredScriptCount(), HighlightJsResources::languageScripts().size());
}

} // namespace

TEST(HighlightJsResources, GivesBackThePagesOfTheEmbeddedFilesWhichReadTheSameAfter)
{
    const QString core = HighlightJsResources::read(QStringLiteral("highlight.min.js"));
    ASSERT_FALSE(core.isEmpty());
    // What the files take in the program, compressed or not.
    std::size_t stored = 0;
    // Sums the sizes as stored in the program, since those bytes, not the unpacked text, occupy
    // its pages.
    for (QDirIterator it(QStringLiteral(":/highlightjs"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        stored += std::size_t(QResource(it.next()).size());
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t asked = HighlightJsResources::pageOut();
    // The slack is two pages for the files together: with 4096-byte pages, up to 8192 stored bytes
    // may be left out of the request.
    EXPECT_GE(asked + 2 * page, stored) << "every file's pages but the partial ones at the ends";
    EXPECT_EQ(HighlightJsResources::read(QStringLiteral("highlight.min.js")), core);
}
