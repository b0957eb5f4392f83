/*
 * Runs texts through the heuristic code detector and compares the verdict, language, confidence
 * and score it returns. Tests of the scoring rules build a detector from a small table of their
 * own, so that the points can be added up by hand. The others use the shared detector with the
 * standard table and check real snippets and prose against it. In both cases a text is cut into
 * lines, the patterns are matched line by line, the points of the generic rows are added to each
 * language's own, and the best sum is held against a threshold that depends on the text's length.
 */
#include "Recognition/Code/HeuristicCodeDetection.h"

#include <gtest/gtest.h>

using Result = HeuristicCodeDetection::HeuristicResult;

namespace {

QString lines(int count, const QString& line)
{
    QStringList all;
    for (int i = 0; i < count; ++i)
        all.append(line);
    return all.join(QLatin1Char('\n'));
}

// A text of exactly `length` characters that starts with `start`.
QString padded(const QString& start, int length)
{
    // The filler follows `start` directly, so callers end `start` with a space; otherwise the last
    // word would run into the filler and its \b boundary would fail. "four " padded to 100 gets 95
    // z's, which form a word of their own that no row matches. `start` must not be longer than
    // `length`.
    return start + QString(length - start.size(), QLatin1Char('z'));
}

// The generic rows stay empty, so a score is exactly the sum of the given rows that match, and
// "alpha" is the one language that can be named.
HeuristicPatternTable oneLanguage(std::vector<HeuristicPatternTable::Row> rows)
{
    HeuristicPatternTable table;
    table.languages = {{QStringLiteral("alpha"), std::move(rows)}};
    return table;
}

} // namespace

TEST(HeuristicCodeDetectionTest, ProseAndEmptyTextMatchNothing)
{
    // Comparing with a default result also checks that no language is named. That differs from a
    // text that scores too little, which keeps its language and score.
    const auto& detector = HeuristicCodeDetection::shared();
    EXPECT_EQ(detector.analyze(QString()), Result{});
    EXPECT_EQ(detector.analyze(QStringLiteral("The meeting moved to Tuesday at noon, so bring the notes and the "
                                              "sketches we talked about last week.")),
        Result{});
}

TEST(HeuristicCodeDetectionTest, EverydayProseIsNotCode)
{
    // These texts hold colons, semicolons, parentheses and numbers, which code has too. Only the
    // verdict is checked, so such a text may collect a few points as long as it stays under its
    // threshold.
    const char* const texts[] = {
        "Dear team,\n\nThanks for the update on the project. I think we should meet on Thursday to go over the plan: "
        "the budget, the timeline and who does what. Let me know if that works for you.\n\nBest,\nAnna\n",
        "Shopping list: eggs, milk, bread (the brown one), apples and some cheese for the weekend.",
        "In 1998 the company moved to a new office; it grew quickly after that, and by 2005 it had over 300 people "
        "working in four countries.",
    };
    for (const char* text : texts)
        EXPECT_FALSE(HeuristicCodeDetection::shared().analyze(QString::fromUtf8(text)).isCode) << text;
}

TEST(HeuristicCodeDetectionTest, GenericScoresAloneNameTheFirstLanguage)
{
    // The generic points count for each language alike. No language gets beyond 5 points here, so
    // the tie goes to the first one in the table, and 5 points give a confidence of 75.
    const auto& detector = HeuristicCodeDetection::shared();
    EXPECT_EQ(detector.analyze(QStringLiteral("#pragma once\n// note\nwhile (x) y();")),
        (Result{true, QStringLiteral("swift"), 75, 5}));
    // An opening brace at a line's end also reads as a style-sheet selector.
    const auto braced = detector.analyze(QStringLiteral("#pragma once\n// note\nwhile (x) {\n  y();\n}"));
    EXPECT_TRUE(braced.isCode);
    EXPECT_EQ(braced.language, QStringLiteral("css"));
}

TEST(HeuristicCodeDetectionTest, ThresholdGrowsWithTheTextLength)
{
    // The word boundaries keep the "four" row from matching inside "fourb", so each word adds its
    // own points: "four fourb three one" gives 4 + 4 + 3 + 1 = 12.
    const HeuristicCodeDetection detector(oneLanguage({
        {QStringLiteral("\\bfour\\b"), 4},
        {QStringLiteral("\\bone\\b"), 1},
        {QStringLiteral("\\bthree\\b"), 3},
        {QStringLiteral("\\bfourb\\b"), 4},
    }));
    // The lengths lie at the edges of the steps. At 100 characters 5 points pass and 4 fail, at
    // 101 characters 8 pass, at 300 characters 7 fail, and at 301 characters 12 pass and 11 fail.
    // A text under its threshold keeps its language and score, but its confidence is 0.
    const struct {
        QString text;
        Result expected;
    } cases[] = {
        {padded(QStringLiteral("four one "), 100), {true, QStringLiteral("alpha"), 75, 5}},
        {padded(QStringLiteral("four "), 100), {false, QStringLiteral("alpha"), 0, 4}},
        {padded(QStringLiteral("four fourb "), 101), {true, QStringLiteral("alpha"), 87, 8}},
        {padded(QStringLiteral("four three "), 300), {false, QStringLiteral("alpha"), 0, 7}},
        {padded(QStringLiteral("four fourb three one "), 301), {true, QStringLiteral("alpha"), 95, 12}},
        {padded(QStringLiteral("four fourb three "), 301), {false, QStringLiteral("alpha"), 0, 11}},
    };
    for (const auto& c : cases) {
        // The first 25 characters show the words that score and leave out nearly all of the
        // filler.
        SCOPED_TRACE(c.text.left(25).toStdString());
        EXPECT_EQ(detector.analyze(c.text), c.expected);
    }
}

TEST(HeuristicCodeDetectionTest, ConfidenceRisesFourPerPointUpTo95)
{
    // One point per word makes the score equal to the number of different words in the text. The
    // boundaries matter here too: without them the row for w1 would also match w10 to w19.
    std::vector<HeuristicPatternTable::Row> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back({QStringLiteral("\\bw%1\\b").arg(i), 1});
    const HeuristicCodeDetection detector(oneLanguage(rows));
    // The confidence is 75 + 4 * (score - 5), cut off at 95: a score of 7 gives 83, 10 gives
    // exactly 95, and 20 would give 135 without the limit. Twenty words make 69 characters, so the
    // threshold stays at 5 throughout.
    const std::pair<int, int> scoreToConfidence[] = {{5, 75}, {6, 79}, {7, 83}, {8, 87}, {9, 91}, {10, 95}, {20, 95}};
    for (const auto& [score, confidence] : scoreToConfidence) {
        QStringList words;
        for (int i = 0; i < score; ++i)
            words.append(QStringLiteral("w%1").arg(i));
        SCOPED_TRACE(score);
        const auto result = detector.analyze(words.join(QLatin1Char(' ')));
        EXPECT_EQ(result.score, score);
        EXPECT_EQ(result.confidence, confidence);
    }
}

TEST(HeuristicCodeDetectionTest, NearTopPatternsLookOnlyAtTheFirstLines)
{
    // The third value of the row marks it as near top, so it is tried against the first lines of
    // the text and not against the rest.
    const HeuristicCodeDetection detector(oneLanguage({{QStringLiteral("^package\\b"), 5, true}}));
    // Puts the package line at a zero-based index among `total` lines, so index 7 is the eighth
    // line. The index must be less than `total`.
    auto withPackageAt = [](int total, int index) {
        QStringList all(total, QStringLiteral("x"));
        all[index] = QStringLiteral("package main");
        return all.join(QLatin1Char('\n'));
    };
    // With 30 lines the window still reaches index 4, though a tenth of them would be just 3
    // lines; with 80 lines it holds 8, so index 7 is in and index 8 is out.
    EXPECT_EQ(detector.analyze(withPackageAt(30, 4)).score, 5);
    EXPECT_EQ(detector.analyze(withPackageAt(30, 12)).score, 0);
    EXPECT_EQ(detector.analyze(withPackageAt(80, 7)).score, 5); // window 8
    EXPECT_EQ(detector.analyze(withPackageAt(80, 8)).score, 0);
    // A carriage return and line feed end two lines.
    EXPECT_EQ(detector.analyze(QStringLiteral("x\r\nx\r\npackage a")).score, 5);
    // Each "\r\n" adds an empty line, so the package line is at index 6 here and out of the
    // window. In the text before it is at index 4, which is still inside.
    EXPECT_EQ(detector.analyze(QStringLiteral("x\r\nx\r\nx\r\npackage a")).score, 0);
}

TEST(HeuristicCodeDetectionTest, OnlyTheFirst100LinesOf500CharactersCount)
{
    // The $ makes the row match just where "mark" ends its line, so a line that is cut inside the
    // word scores nothing.
    const HeuristicCodeDetection detector(oneLanguage({{QStringLiteral("\\bmark$"), 5}}));
    EXPECT_EQ(detector.analyze(lines(99, QStringLiteral("x")) + QStringLiteral("\nmark")).score, 5);
    EXPECT_EQ(detector.analyze(lines(100, QStringLiteral("x")) + QStringLiteral("\nmark")).score, 0);
    // 495 letters and " mark" make exactly 500 characters. With 496 letters the cut leaves " mar"
    // at the end, and the pattern fails.
    EXPECT_EQ(detector.analyze(QString(495, QLatin1Char('a')) + QStringLiteral(" mark")).score, 5);
    EXPECT_EQ(detector.analyze(QString(496, QLatin1Char('a')) + QStringLiteral(" mark")).score, 0);
    // Characters, not UTF-16 units: a flag is one character of four units.
    EXPECT_EQ(detector
                  .analyze(QString(495, QChar(u'\u00e9')).replace(0, 1, QStringLiteral("\U0001F1E9\U0001F1EA"))
                      + QStringLiteral(" mark"))
                  .score,
        5);
}

TEST(HeuristicCodeDetectionTest, PatternScoresOnceAndMatchesWithinOneLine)
{
    // The second row uses \s+, which could match a newline, so it would find "begin\nend" if the
    // text were searched as a whole.
    const HeuristicCodeDetection detector(oneLanguage({
        {QStringLiteral("\\bdo\\b"), 5},
        {QStringLiteral("begin\\s+end"), 3},
    }));
    // Ten matching lines give 5 points and not 50, so repeating a word cannot push a text over its
    // threshold.
    EXPECT_EQ(detector.analyze(lines(10, QStringLiteral("do it"))).score, 5);
    EXPECT_EQ(detector.analyze(QStringLiteral("begin\nend")).score, 0);
    EXPECT_EQ(detector.analyze(QStringLiteral("begin\nbegin  end")).score, 3);
}

TEST(HeuristicCodeDetectionTest, LoneSurrogatesDoNotDisturbTheSearch)
{
    // A regular-expression engine may refuse a whole subject that is not valid UTF-16, which would
    // lose the match further on in the line.
    const HeuristicCodeDetection detector(oneLanguage({{QStringLiteral("\\bmark$"), 5}}));
    QString text = QStringLiteral("x mark");
    // The surrogate replaces the "x", so what follows it is an ordinary space and the text stays
    // ill-formed.
    text[0] = QChar(0xD800); // a high surrogate with no low one after it
    EXPECT_EQ(detector.analyze(text).score, 5);
}

TEST(HeuristicCodeDetectionTest, TiesGoToTheEarlierLanguageAndNegativePointsCannotWin)
{
    // "minus" stands first and would win a tie, but its own row takes 3 off the 5 generic points
    // and leaves it with 2. "first" and "second" have equal rows, so just their order can decide
    // between them.
    HeuristicPatternTable table;
    table.generic = {{QStringLiteral("\\bshared\\b"), 5}};
    table.languages = {
        {QStringLiteral("minus"), {{QStringLiteral("\\bshared\\b"), -3}}},
        {QStringLiteral("first"), {{QStringLiteral("\\bone\\b"), 1}}},
        {QStringLiteral("second"), {{QStringLiteral("\\bone\\b"), 1}}},
    };
    const HeuristicCodeDetection detector(table);
    // 5 generic points and 1 of its own give "first" 6 points, hence a confidence of 75 + 4 = 79.
    // In the next check the generic points alone decide, and "minus" still loses with 2 against 5.
    EXPECT_EQ(detector.analyze(QStringLiteral("shared one")), (Result{true, QStringLiteral("first"), 79, 6}));
    EXPECT_EQ(detector.analyze(QStringLiteral("shared")), (Result{true, QStringLiteral("first"), 75, 5}));
}

TEST(HeuristicCodeDetectionTest, PatternsThatDoNotCompileAreListedAndLeftOut)
{
    // The text below contains "(unclosed" literally. A broken row that was searched as plain text
    // would therefore bring the score to 10, so the 5 shows that just the "ok" row counted.
    const HeuristicCodeDetection detector(oneLanguage({{QStringLiteral("(unclosed"), 5}, {QStringLiteral("\\bok\\b"), 5}}));
    EXPECT_EQ(detector.invalidPatterns(), QStringList{QStringLiteral("(unclosed")});
    EXPECT_EQ(detector.analyze(QStringLiteral("ok (unclosed")).score, 5);
}

TEST(HeuristicCodeDetectionTest, StandardTableNamesCommonLanguages)
{
    // Each snippet must reach the threshold for its length and also beat all other languages of
    // the standard table, so a change to one language's rows can break the case of another.
    const struct {
        const char* language;
        const char* text;
    } cases[] = {
        {"go",
            "package main\n\nimport \"fmt\"\n\nfunc main() {\n\tx := 3\n\tif err != nil {\n\t\treturn\n\t}\n"
            "\tfmt.Println(x)\n}\n"},
        {"python",
            "from os import path\n\ndef main(argv):\n    for name in argv:\n        if name:\n"
            "            print(name)\n    return None\n"},
        {"sql", "SELECT id, name FROM users WHERE id = 3 ORDER BY name DESC;"},
        {"html", "<!DOCTYPE html>\n<html>\n<body>\n<div class=\"a\">Hi</div>\n</body>\n</html>"},
        {"json", "{\n  \"name\": \"x\",\n  \"count\": 3,\n  \"ok\": true\n}"},
        {"rust", "use std::io;\n\nfn main() {\n    let mut total: u32 = 0;\n    println!(\"{}\", total);\n}"},
        {"javascript",
            "const items = document.querySelector('#list');\nitems.addEventListener('click', (e) => {\n"
            "  console.log(e.target);\n});"},
        {"kotlin",
            "data class User(val name: String, val age: Int)\n\nfun main() {\n    val users = listOf(User(\"a\", 1))\n"
            "    users.forEach { println(it.name) }\n}\n"},
        {"cs",
            "using System;\n\nnamespace Demo\n{\n    class Program\n    {\n        static void Main(string[] args)\n"
            "        {\n            Console.WriteLine(\"Hello\");\n        }\n    }\n}\n"},
        {"typescript",
            "interface User {\n  name: string;\n  age?: number;\n}\n\nexport function greet(user: User): string {\n"
            "  return `Hi ${user.name}`;\n}\n"},
        {"swift",
            "import SwiftUI\n\nstruct ContentView: View {\n    @State private var count = 0\n"
            "    var body: some View {\n        Button(\"Tap\") { count += 1 }\n    }\n}\n"},
        {"shell", "for f in *.txt; do\n  if [ -s \"$f\" ]; then\n    echo \"$f\"\n  fi\ndone\n"},
        {"dockerfile",
            "FROM debian:12\nRUN apt-get update && apt-get install -y curl\nWORKDIR /app\nCOPY . .\n"
            "CMD [\"./run\"]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const auto result = HeuristicCodeDetection::shared().analyze(QString::fromUtf8(c.text));
        // The score is printed on failure to show how far the text was from its threshold.
        EXPECT_TRUE(result.isCode) << result.score;
        EXPECT_EQ(result.language, QLatin1String(c.language));
    }
    // A page script that touches the window costs Python ten points.
    const auto script = HeuristicCodeDetection::shared().analyze(
        QStringLiteral("window.addEventListener('load', init);\nif (ready) {\n  start();\n}"));
    EXPECT_NE(script.language, QStringLiteral("python"));
}

// Rows that everyday sentences match leave the verdict to the content-type
// model; the tightened statement rows no longer match such sentences at all.
TEST(HeuristicCodeDetectionTest, SqlWordsInProseNeedTheModelOrDoNotCount)
{
    // The shared detector scores by patterns alone. It hands the open question on through
    // `needsConfirmation`, so a caller must read that flag together with `isCode`.
    const auto& detector = HeuristicCodeDetection::shared();
    struct Case {
        const char* text;
        // True as soon as the score is high enough, even if the result still has to be confirmed.
        bool isCode;
        // Expected to be true where loose rows carried the verdict, and false both for clear
        // statements and for texts that are not code.
        bool needsConfirmation;
    };
    // The SQL rows ignore case, so capitals do not tell these cases apart. What does is the form
    // of the statement: "CREATE TABLE notes (" against "Create table settings for".
    const Case cases[] = {
        {"Select all from the menu, then paste.", true, true},
        {"Please update the set list before Friday.", true, true},
        {"Create table settings for the wedding dinner.", false, false},
        {"Delete from inbox anything older than a week.", false, false},
        {"SELECT id FROM users WHERE id = 3;", true, false},
        {"DELETE FROM users;", true, false},
        {"CREATE TABLE notes (id INTEGER);", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = detector.analyze(QString::fromUtf8(c.text));
        EXPECT_EQ(result.isCode, c.isCode);
        EXPECT_EQ(result.needsConfirmation, c.needsConfirmation);
    }
}

// Languages the patterns used to confuse, on snippets written for this test:
// the heuristic names the right one, or (for languages it has no rows for)
// at least not the look-alike.
TEST(HeuristicCodeDetectionTest, LookAlikeLanguagesAreToldApart)
{
    const auto& detector = HeuristicCodeDetection::shared();
    struct Case {
        const char* expected; // the language the heuristic must name, or nullptr
        const char* notThis; // a language it must not name, or nullptr
        const char* text;
    };
    // Each case sets exactly one of the two names. The first five must be recognized as their own
    // language; the last five come from languages or templates that resemble the one named in
    // `notThis`.
    const Case cases[] = {
        {"typescript", nullptr,
            "function greet(name: string): void {\n  console.log(`Hello ${name}`);\n}\ngreet(\"Ana\");\n"},
        {"typescript", nullptr,
            "const total = (items: Item[]): number => items.reduce((sum, item) => sum + item.price, 0);\n"
            "export default total;\n"},
        {"javascript", nullptr,
            "function greet(name) {\n  console.log(`Hello ${name}`);\n}\nconst list = [1, 2, 3].map((x) => x * 2);\n"},
        {"dart", nullptr,
            "void main() {\n  var name = 'Bob';\n  final int count = 3;\n  print('Hello $name, $count times');\n}\n"},
        {"dart", nullptr,
            "class Point {\n  final double x;\n  final double y;\n  const Point(this.x, this.y);\n"
            "  double get length => x * x + y * y;\n}\n"},
        {nullptr, "fsharp",
            "let rec fact n = if n <= 1 then 1 else n * fact (n - 1);;\n"
            "let () = print_endline (string_of_int (fact 5));;\n"},
        {nullptr, "fsharp",
            "module Stack = struct\n  type 'a t = 'a list\n  let empty = []\n  let push x s = x :: s\nend\n"},
        {nullptr, "cs",
            "Public Class Greeter\n    Public Sub Greet(ByVal name As String)\n"
            "        Dim message As String = \"Hello \" & name\n        Console.WriteLine(message)\n    End Sub\nEnd "
            "Class\n"},
        {nullptr, "html", "<ul>\n<% @items.each do |item| %>\n  <li><%= item.name %></li>\n<% end %>\n</ul>\n"},
        {nullptr, "html", "<ul>\n{{#each people}}\n  <li>{{this.name}}</li>\n{{/each}}\n</ul>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = detector.analyze(QString::fromUtf8(c.text));
        if (c.expected) {
            EXPECT_TRUE(result.isCode);
            // A missing language turns into an empty string here, so the check fails with a
            // readable message instead of reading an empty optional.
            EXPECT_EQ(result.language.value_or(QString()), QString::fromLatin1(c.expected));
        }
        // The language is looked at just when the text counts as code, because a text under its
        // threshold still carries the name of its best language.
        if (c.notThis && result.isCode) {
            EXPECT_NE(result.language.value_or(QString()), QString::fromLatin1(c.notThis));
        }
    }
}
