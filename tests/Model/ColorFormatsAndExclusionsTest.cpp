/*
 * Checks how two lists are cleaned up and kept in the settings: the excluded URL patterns, and the
 * order and disabled set of the colour formats. The plain tests run static helpers over tables of
 * inputs. The fixture tests go through a settings object, then read the defaults file back and
 * count signals, so they also cover what is written and when a change is announced. A test that
 * needs stored values must call writeDefaults() before start(), because start() builds the
 * settings from the file.
 */
#include "SettingsFixture.h"

#include "Model/ColorFormatOrder.h"
#include "Model/ExcludedURLPatterns.h"
#include "support/SignalCounter.h"

#include <QJsonArray>

namespace {
// Splits at spaces and drops empty parts, so a run of spaces separates like a single one and ""
// gives an empty list. A name that holds a space cannot be written this way.
QStringList names(const char* spaced)
{
    return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

TEST(ExcludedURLPatterns, ListIsTheTrimmedNonBlankLinesInOrder)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    // Duplicates stay: bank.example comes out twice, in its places. Only line ends separate
    // patterns, so the space in "one pattern" is kept, and trimming also takes Unicode spaces such
    // as U+00A0 and U+3000.
    const Case cases[] = {
        {QStringLiteral("  bank.example \n\n\t\nmail.example\t\n bank.example"),
            {QStringLiteral("bank.example"), QStringLiteral("mail.example"), QStringLiteral("bank.example")}},
        {QStringLiteral("one pattern"), {QStringLiteral("one pattern")}},
        {QString(), {}},
        {QStringLiteral("\u00a0\u2003wide\u3000"), {QStringLiteral("wide")}},
        // A list pasted with CRLF line ends: the carriage returns go.
        {QStringLiteral("a\r\nb \r\n\r\nc\r"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ExcludedURLPatterns::list(c.text), c.expected);
    }
}

TEST(ExcludedURLPatterns, MatchesAsASubstringInAnyLetterCase)
{
    struct Case {
        const char* url;
        QStringList patterns;
        bool matches;
    };
    const Case cases[] = {
        {"HTTPS://BANK.EXAMPLE/LOGIN", {QStringLiteral("bank.example")}, true},
        {"https://bank.example/login", {QStringLiteral("BANK.Example")}, true},
        {"https://shop.example/", {QStringLiteral("bank"), QStringLiteral("shop")}, true},
        {"https://shop.example/", {QStringLiteral("bank")}, false}, {"https://shop.example/", {}, false}, {"", {}, false},
        {"https://example.com/*", {QStringLiteral("example.*")}, false}, // no wildcards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(AppSettings::matchesExcludedURLPattern(QString::fromLatin1(c.url), c.patterns), c.matches);
    }
}

TEST(ColorFormatOrder, KnownNamesInStoredOrderThenTheMissingOnes)
{
    const QStringList known = AppSettings::colorFormatNames();
    // "bogus" is dropped, rgb and hex keep their stored order, and the nine names left follow in
    // the order of the known list.
    EXPECT_EQ(ColorFormatOrder::ordered(names("rgb bogus hex"), known),
        names("rgb hex hsl hwb lab lch oklab oklch swiftUI nsColor uiColor"));
    EXPECT_EQ(ColorFormatOrder::ordered({}, known), known);
    // Names are compared with their letter case, so HEX is unknown here and the result is the
    // plain known list.
    EXPECT_EQ(ColorFormatOrder::ordered(names("HEX"), known), known);
}

TEST(ColorFormatOrder, MoveByOffsets)
{
    struct Case {
        const char* from;
        QList<int> offsets;
        int to;
        const char* expected;
    };
    // The target counts positions in the list before the move: taking 0 to 2 puts a in front of c,
    // which gives b a c d. Moved entries keep their list order whatever the order of the offsets,
    // so {3, 1} to 1 gives a, then b and d, then c. Offsets outside the list are ignored, and a
    // target of 99 means the end.
    const Case cases[] = {
        {"a b c d", {0}, 4, "b c d a"},
        {"a b c d", {3}, 0, "d a b c"},
        {"a b c d", {0, 2}, 4, "b d a c"},
        {"a b c d", {1, 2}, 1, "a b c d"},
        {"a b c d", {0}, 2, "b a c d"},
        {"a b c d", {3, 1}, 1, "a b d c"},
        {"a b c d", {9, -1}, 2, "a b c d"},
        {"a b c d", {0}, 99, "b c d a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ColorFormatOrder::moved(names(c.from), c.offsets, c.to), names(c.expected));
    }
}

class ColorFormatSettingsTest : public SettingsFixture { };

TEST_F(ColorFormatSettingsTest, OrderedFormatsSkipUnknownNamesAndAppendMissingOnes)
{
    writeDefaults({{QStringLiteral("colorFormatOrder"),
        QJsonArray{QStringLiteral("rgb"), QStringLiteral("bogus"), QStringLiteral("hex")}}});
    EXPECT_EQ(start().orderedColorFormats(), names("rgb hex hsl hwb lab lch oklab oklch swiftUI nsColor uiColor"));
    // With an empty stored array each format is missing, so the built-in order comes out whole.
    writeDefaults({{QStringLiteral("colorFormatOrder"), QJsonArray()}});
    EXPECT_EQ(start().orderedColorFormats(), AppSettings::colorFormatNames());
}

TEST_F(ColorFormatSettingsTest, MovingStoresAllElevenNames)
{
    writeDefaults({{QStringLiteral("colorFormatOrder"), QJsonArray{QStringLiteral("bogus"), QStringLiteral("rgb")}}});
    AppSettings& s = start();
    SignalCounter changed(&s, &AppSettings::colorFormatOrderChanged);
    // The offset refers to the completed order, not to the stored array: once "bogus" is dropped,
    // rgb stands at 0. Target 11 is the place after the last of the eleven names.
    s.moveColorFormats({0}, 11);
    const QStringList expected = names("hex hsl hwb lab lch oklab oklch swiftUI nsColor uiColor rgb");
    EXPECT_EQ(s.colorFormatOrder(), expected);
    EXPECT_EQ(stored(QStringLiteral("colorFormatOrder")), QJsonValue(QJsonArray::fromStringList(expected)));
    EXPECT_EQ(changed.count(), 1);

    // A move that changes nothing still writes, without a change signal.
    QFile::remove(path());
    // The file is gone at this point, so finding the value below proves that this call wrote it.
    s.moveColorFormats({2}, 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stored(QStringLiteral("colorFormatOrder")), QJsonValue(QJsonArray::fromStringList(expected)));
}

TEST_F(ColorFormatSettingsTest, TogglingTwiceRestoresTheSetAndWritesEachTime)
{
    AppSettings& s = start();
    SignalCounter changed(&s, &AppSettings::disabledColorFormatsChanged);
    s.toggleColorFormat(QStringLiteral("hex"));
    EXPECT_EQ(s.disabledColorFormats(), QSet<QString>{QStringLiteral("hex")});
    EXPECT_EQ(stored(QStringLiteral("disabledColorFormats")), QJsonValue(QJsonArray{QStringLiteral("hex")}));
    s.toggleColorFormat(QStringLiteral("hex"));
    EXPECT_TRUE(s.disabledColorFormats().isEmpty());
    // An emptied set is stored as an empty array; the key does not vanish from the file.
    EXPECT_EQ(stored(QStringLiteral("disabledColorFormats")), QJsonValue(QJsonArray()));
    EXPECT_EQ(changed.count(), 2);

    // A name that is not a known format is refused: no entry in the set and no signal.
    s.toggleColorFormat(QStringLiteral("notAFormat"));
    EXPECT_TRUE(s.disabledColorFormats().isEmpty());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ColorFormatSettingsTest, PatternListReadsTheStoredText)
{
    AppSettings& s = start();
    s.setExcludedURLPatterns(QStringLiteral(" bank.example\n\nMail.Example "));
    const QStringList list = s.excludedURLPatternList();
    // The list keeps the letter case as typed; ignoring case is left to the match, which is why
    // Mail.Example still finds mail.example.
    EXPECT_EQ(list, (QStringList{QStringLiteral("bank.example"), QStringLiteral("Mail.Example")}));
    EXPECT_TRUE(AppSettings::matchesExcludedURLPattern(QStringLiteral("https://mail.example/inbox"), list));

    // Pasted with CRLF line ends, the list still excludes.
    s.setExcludedURLPatterns(QStringLiteral("bank.example\r\nmail.example\r\n"));
    EXPECT_TRUE(
        AppSettings::matchesExcludedURLPattern(QStringLiteral("https://bank.example/login"), s.excludedURLPatternList()));
}
