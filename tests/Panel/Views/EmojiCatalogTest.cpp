/*
 * Parses text in the layout of the Unicode emoji list into entries with emoji, name and group,
 * then searches them by the words of their names. A small fixture covers the lines that must be
 * kept and the ones that must be skipped, and the last test reads the list installed on the
 * system. Parsed entries keep the order of the file, and search results keep it too.
 */
#include "Panel/Views/EmojiCatalog.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A few lines in the shape of the Unicode emoji test file.
const QByteArray fixture = QByteArrayLiteral(
    "# emoji-test.txt\n"
    "# Version: 15.0\n"
    "\n"
    "# group: Smileys & Emotion\n"
    "\n"
    "# subgroup: face-smiling\n"
    "1F600                                                  ; fully-qualified     # \xF0\x9F\x98\x80 E1.0 grinning face\n"
    "1F603                                                  ; fully-qualified     # \xF0\x9F\x98\x83 E0.6 grinning face "
    "with big eyes\n"
    "263A FE0F                                              ; fully-qualified     # \xE2\x98\xBA\xEF\xB8\x8F E0.6 smiling "
    "face\n"
    "263A                                                   ; unqualified         # \xE2\x98\xBA E0.6 smiling face\n"
    "\n"
    "# group: Flags\n"
    "1F1EB 1F1F7                                            ; fully-qualified     # \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7 E0.6 "
    "flag: France\n"
    "ZZZZ                                                   ; fully-qualified     # ? E0.6 broken code point\n"
    "D800                                                   ; fully-qualified     # ? E0.6 lone surrogate\n"
    "1FAAA                                                  ; fully-qualified     # \xF0\x9F\xAA\xAA E13.0 identification "
    "card\n"
    "1F3FB                                                  ; component           # \xF0\x9F\x8F\xBB E1.0 light skin "
    "tone\n");

TEST(EmojiCatalog, ReadsFullyQualifiedEmojiWithNameAndGroup)
{
    const EmojiCatalog catalog = EmojiCatalog::parse(fixture);
    // Five of the nine data lines survive. The unqualified 263A, the component 1F3FB, the
    // unreadable ZZZZ and the lone surrogate D800 are dropped, each without ending the parse:
    // 1FAAA comes after two of them.
    ASSERT_EQ(catalog.entries().size(), 5);
    EXPECT_EQ(catalog.entries()[0].emoji, QString::fromUtf8("😀"));
    // The name starts after the emoji and its E version, neither of which belongs to it.
    EXPECT_EQ(catalog.entries()[0].name, QStringLiteral("grinning face"));
    // A group heading holds for the lines below it until the next one; the subgroup line in
    // between does not replace it.
    EXPECT_EQ(catalog.entries()[0].group, QStringLiteral("Smileys & Emotion"));
    // Two code points, 263A and FE0F, form one entry. The flag below is likewise a pair of
    // regional indicators.
    EXPECT_EQ(catalog.entries()[2].emoji, QString::fromUtf8("☺️"));
    EXPECT_EQ(catalog.entries()[3].emoji, QString::fromUtf8("🇫🇷"));
    EXPECT_EQ(catalog.entries()[3].name, QStringLiteral("flag: France"));
    EXPECT_EQ(catalog.entries()[3].group, QStringLiteral("Flags"));
}

TEST(EmojiCatalog, MatchesEveryWordOfTheQuery)
{
    const EmojiCatalog catalog = EmojiCatalog::parse(fixture);
    struct QueryCase {
        QString query;
        QStringList names;
    };
    // Each query word must start some word of the name, in any order and regardless of case. The
    // colon in "fla: fr" must not count, since "fla:" does not begin "flag:". An emoji typed as
    // the query finds its own entry.
    const QueryCase cases[] = {
        {QStringLiteral("grinning"), {"grinning face", "grinning face with big eyes"}},
        {QStringLiteral("EYES grinning"), {"grinning face with big eyes"}},
        {QStringLiteral("  face  "), {"grinning face", "grinning face with big eyes", "smiling face"}},
        {QStringLiteral("france"), {"flag: France"}},
        {QStringLiteral("fla: fr"), {"flag: France"}},
        {QStringLiteral("gr fa"), {"grinning face", "grinning face with big eyes"}},
        // Words match at their start only: "cat" is no part of "identification".
        {QStringLiteral("cat"), {}},
        {QStringLiteral("ident"), {"identification card"}},
        {QString::fromUtf8("😀"), {"grinning face"}},
        {QStringLiteral("kangaroo"), {}},
    };
    for (const QueryCase& c : cases) {
        QStringList names;
        for (const auto& entry : catalog.matching(c.query))
            names << entry.name;
        // QStringList compares in order, so this also fixes the order of the results.
        EXPECT_EQ(names, c.names) << c.query.toStdString();
    }
    // An empty query filters nothing out.
    EXPECT_EQ(catalog.matching(QString()).size(), 5);
}

TEST(EmojiCatalog, LoadFailsOnAMissingFileAndReadsTheSystemList)
{
    EXPECT_FALSE(EmojiCatalog::load(QStringLiteral("/nonexistent/emoji-test.txt")));
    // The list is a declared dependency of the program (unicode-data).
    const auto system = EmojiCatalog::load();
    ASSERT_TRUE(system);
    // A loose lower bound, so that the test does not depend on which release of the list is
    // installed.
    EXPECT_GT(system->entries().size(), 1000);
    EXPECT_FALSE(system->matching(QStringLiteral("thumbs up")).isEmpty());
}

} // namespace
