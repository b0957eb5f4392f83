/*
 * Checks how the service reaches a verdict, with a scripted model and a heuristic table of one
 * pattern in place of the real ones. The length, mail-list and heuristic rules answer before the
 * model, and the list of texts the model was asked about shows whether a text got that far.
 * Results are cached by text, so a scripted answer has to be set before the first detection of its
 * text, and each fixture test starts with a new service. The last two tests call the static text
 * rules directly.
 */
#include "Recognition/Code/CodeDetectionService.h"

#include "Platform/Core/MemoryPressure.h"
#include "Recognition/Code/HeuristicCodeDetection.h"

#include <gtest/gtest.h>

#include <QHash>

#include <mutex>

using Result = CodeDetectionService::DetectionResult;
using Label = MagikaDetectionOpenBlas::DetectionResult;

namespace {

// Content-type answers by text, and a record of every text the model was asked about.
class FakeModel {
public:
    void answer(const QString& text, QList<Label> labels)
    {
        std::lock_guard lock(mutex_);
        answers_[text] = std::move(labels);
    }
    QStringList asked() const
    {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    // The returned function captures this, so the fake has to outlive any service that was given
    // it. Each call is recorded before it is answered, which lets tests count calls and see their
    // order.
    CodeDetectionService::TopLabels topLabels()
    {
        return [this](const QString& text, int k) {
            std::lock_guard lock(mutex_);
            EXPECT_EQ(k, 10);
            asked_.append(text);
            // A text without a scripted answer gives an empty list, which the service turns into a
            // default Result.
            return answers_.value(text);
        };
    }

private:
    // Detections are delivered through futures and may call the model off the test's thread, so
    // both the answers and the record are guarded.
    mutable std::mutex mutex_;
    QHash<QString, QList<Label>> answers_;
    QStringList asked_;
};

// A single match is enough for a verdict with this table: one "gofmt" standing as a whole word
// gives "go" at 87.
HeuristicPatternTable goTable()
{
    HeuristicPatternTable table;
    table.languages = {{QStringLiteral("go"), {{QStringLiteral("\\bgofmt\\b"), 8}}}};
    return table;
}

// The order of the members matters: the service is built from the model and the heuristic, so they
// are declared first and destroyed last.
class CodeDetectionServiceTest : public ::testing::Test {
protected:
    FakeModel model;
    HeuristicCodeDetection heuristic{goTable()};
    CodeDetectionService service{model.topLabels(), heuristic};

    Result detect(const QString& text) { return service.detect(text).result(); }
    int cached() { return service.cachedResultCount().result(); }
};

// Keeps the order of the entries, so callers write the likeliest label first, as the service takes
// the first entry for its topLabel.
QList<Label> labels(std::initializer_list<std::pair<const char*, float>> entries)
{
    QList<Label> list;
    for (const auto& [label, p] : entries)
        list.append({QString::fromLatin1(label), p, false});
    return list;
}

} // namespace

TEST_F(CodeDetectionServiceTest, TextsUnderEightCharactersCostNothing)
{
    EXPECT_EQ(detect(QStringLiteral("1234567")), Result{});
    EXPECT_EQ(cached(), 0);
    EXPECT_TRUE(model.asked().isEmpty());
    // Eight characters is the first length that reaches the model. The fake knows no answer for
    // this text, yet the empty result takes a cache entry.
    detect(QStringLiteral("12345678"));
    EXPECT_EQ(model.asked(), QStringList{QStringLiteral("12345678")});
    EXPECT_EQ(cached(), 1);
}

TEST_F(CodeDetectionServiceTest, MailListsAreTextAndLinksGoOn)
{
    // Not the same as a default Result: the rule itself names the text "txt", without asking the
    // model.
    EXPECT_EQ(detect(QStringLiteral("ann@example.com, bob@example.org; cy@example.net")),
        (Result{false, std::nullopt, 0, QStringLiteral("txt")}));
    EXPECT_TRUE(model.asked().isEmpty());
    detect(QStringLiteral("https://example.com/page"));
    EXPECT_EQ(model.asked().size(), 1);
}

TEST_F(CodeDetectionServiceTest, ShebangLinesNameTheInterpreter)
{
    // The interpreter is the last part of the path, or the word after env, with version digits
    // dropped: "/usr/local/bin/python3.12" gives "python". Arguments and a carriage return at the
    // line's end do not count. An interpreter without a known language, or a space before "#!",
    // leaves the text to the later steps.
    const struct {
        const char* text;
        std::optional<QString> language;
    } cases[] = {
        {"#!/bin/sh\necho hi", QStringLiteral("shell")},
        {"#!/usr/bin/env python3\nprint(1)", QStringLiteral("python")},
        {"#!/usr/local/bin/python3.12\npass", QStringLiteral("python")},
        {"#!/bin/bash\r\nls", QStringLiteral("shell")},
        {"#!/usr/bin/env node --harmony\nx()", QStringLiteral("javascript")},
        {"#!/usr/bin/Rscript\nx <- 1", QStringLiteral("r")},
        {"#!/usr/bin/awk -f\n{ print }", std::nullopt},
        {" #!/bin/sh\necho hi", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Result result = detect(QString::fromLatin1(c.text));
        // A recognised interpreter is certain: confidence 100, with the language as topLabel too.
        if (c.language)
            EXPECT_EQ(result, (Result{true, c.language, 100, c.language}));
        else
            EXPECT_EQ(result, Result{}); // the model knows nothing of these texts
    }
}

TEST_F(CodeDetectionServiceTest, HeuristicVerdictEndsThePipeline)
{
    EXPECT_EQ(detect(QStringLiteral("run gofmt now")), (Result{true, QStringLiteral("go"), 87, QStringLiteral("go")}));
    EXPECT_TRUE(model.asked().isEmpty());
}

TEST_F(CodeDetectionServiceTest, ModelListsAreReadThroughTextLikeLabelsAndThresholds)
{
    const QString hundred = QString(100, QLatin1Char('x'));
    const QString hundredFifty = QString(150, QLatin1Char('y'));
    // The expected values are isCode, language, confidence in percent and topLabel. The language
    // is the first label that is not text-like, while topLabel is simply the first: txt 0.6 before
    // python 0.25 gives python at 25 under the top label txt. The same go at 0.12 passes for 100
    // characters and fails for 150, and sql needs more than 0.85. 0.125 is exact in binary, so
    // 12.5 is a true tie and becomes 13. NaN passes no threshold and is reported as 0.
    const struct {
        const char* name;
        QString text;
        QList<Label> list;
        Result expected;
    } cases[] = {
        {"text first", QStringLiteral("some words here"), labels({{"txt", 0.6f}, {"python", 0.25f}}),
            {false, QStringLiteral("python"), 25, QStringLiteral("txt")}},
        {"all text-like", QStringLiteral("more words here"), labels({{"markdown", 0.5f}, {"csv", 0.3f}}),
            {false, std::nullopt, 0, QStringLiteral("markdown")}},
        {"below its own threshold", QStringLiteral("select things"), labels({{"sql", 0.85f}}),
            {false, QStringLiteral("sql"), 85, QStringLiteral("sql")}},
        {"default threshold up to 100", hundred, labels({{"go", 0.12f}}),
            {true, QStringLiteral("go"), 12, QStringLiteral("go")}},
        {"default threshold from 101", hundredFifty, labels({{"go", 0.12f}}),
            {false, QStringLiteral("go"), 12, QStringLiteral("go")}},
        {"half rounds away from zero", QStringLiteral("rounding case"), labels({{"go", 0.125f}}),
            {true, QStringLiteral("go"), 13, QStringLiteral("go")}},
        {"NaN probability", QStringLiteral("not a number"), labels({{"go", NAN}}),
            {false, QStringLiteral("go"), 0, QStringLiteral("go")}},
        {"no labels", QStringLiteral("nothing known"), {}, Result{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer must be in place before the detection, and each case has its own text, or a
        // cached result would be returned.
        model.answer(c.text, c.list);
        EXPECT_EQ(detect(c.text), c.expected);
    }
}

TEST_F(CodeDetectionServiceTest, ParentheticalAsideIsNotLisp)
{
    const QString aside = QStringLiteral("(just a quick note)");
    model.answer(aside, labels({{"lisp", 0.95f}, {"txt", 0.03f}, {"python", 0.01f}}));
    // Lisp is passed over for a short aside and txt is text-like, so python at 1 is left, too weak
    // to be code. The topLabel still shows what the model put first.
    EXPECT_EQ(detect(aside), (Result{false, QStringLiteral("python"), 1, QStringLiteral("lisp")}));
    EXPECT_EQ(model.asked().size(), 1); // cleaning left it unchanged: no second call

    // The square brackets count as code-like structure, so this is no aside and the lisp label
    // stands.
    const QString reference = QStringLiteral("(see [1] for more)");
    model.answer(reference, labels({{"lisp", 0.95f}}));
    EXPECT_EQ(detect(reference), (Result{true, QStringLiteral("lisp"), 95, QStringLiteral("lisp")}));
}

TEST_F(CodeDetectionServiceTest, SmileysAreCleanedBeforeASecondLispCall)
{
    const QString text = QStringLiteral("that went well :) really ( yes )");
    // The smiley and each loose parenthesis become one space apiece, so "well :) really" ends up
    // with three spaces between the words. The second answer then replaces the first, topLabel
    // included.
    const QString cleaned = QStringLiteral("that went well   really   yes  ");
    model.answer(text, labels({{"lisp", 0.95f}}));
    model.answer(cleaned, labels({{"txt", 0.9f}}));
    EXPECT_EQ(detect(text), (Result{false, std::nullopt, 0, QStringLiteral("txt")}));
    EXPECT_EQ(model.asked(), (QStringList{text, cleaned}));

    // At 1003 characters a lisp label brings no second call despite the smiley: the count goes
    // from two to three, not to four.
    const QString longText = QString(1000, QLatin1Char('w')) + QStringLiteral(" :)");
    model.answer(longText, labels({{"lisp", 0.95f}}));
    detect(longText);
    EXPECT_EQ(model.asked().size(), 3);
}

TEST_F(CodeDetectionServiceTest, NegativeAnswersAreCachedToo)
{
    const QString text = QStringLiteral("model was away");
    EXPECT_EQ(detect(text), Result{});
    // The model would now say python, but the empty result from the first call is kept, so the
    // text is not asked about again.
    model.answer(text, labels({{"python", 0.9f}}));
    EXPECT_EQ(detect(text), Result{});
    EXPECT_EQ(model.asked().size(), 1);
}

TEST_F(CodeDetectionServiceTest, FullCacheEvictsTheOldestAndPressureHalvesIt)
{
    // Fills the cache to its limit of 500. The next text pushes out "cached text 0", the oldest,
    // and leaves the count unchanged.
    for (int i = 0; i < 500; ++i)
        detect(QStringLiteral("cached text %1").arg(i));
    EXPECT_EQ(cached(), 500);
    detect(QStringLiteral("one more text"));
    EXPECT_EQ(cached(), 500);
    const auto asked = model.asked().size();
    detect(QStringLiteral("cached text 1")); // still cached
    EXPECT_EQ(model.asked().size(), asked);
    detect(QStringLiteral("cached text 0")); // evicted
    EXPECT_EQ(model.asked().size(), asked + 1);

    MemoryPressure::shared().post(MemoryPressure::Level::Warning);
    EXPECT_EQ(cached(), 250);
    // It was stored again just before the warning, so it is in the newer half that survives.
    detect(QStringLiteral("cached text 0")); // among the newest
    EXPECT_EQ(model.asked().size(), asked + 1);
    // Both pressure levels halve the cache, rounding down: 125 gives 62, and a last single entry
    // gives 0.
    for (const int expected : {125, 62, 31, 15, 7, 3, 1, 0}) {
        MemoryPressure::shared().post(MemoryPressure::Level::Critical);
        EXPECT_EQ(cached(), expected);
    }
}

TEST(CodeDetectionServiceCacheTest, SameKeyForAnotherTextIsAMiss)
{
    FakeModel model;
    const HeuristicCodeDetection heuristic{HeuristicPatternTable{}};
    // A constant hash puts both texts under one key. The cache must therefore compare the text
    // itself, or the second detection would return python from the first.
    CodeDetectionService service(model.topLabels(), heuristic, [](const QString&) { return std::uint64_t(42); });
    model.answer(QStringLiteral("first text"), labels({{"python", 0.9f}}));
    model.answer(QStringLiteral("second text"), labels({{"txt", 0.9f}}));
    EXPECT_EQ(service.detect(QStringLiteral("first text")).result().topLabel, QStringLiteral("python"));
    EXPECT_EQ(service.detect(QStringLiteral("second text")).result().topLabel, QStringLiteral("txt"));
    EXPECT_EQ(model.asked().size(), 2);
}

TEST(CodeDetectionTextRulesTest, MailListTest)
{
    // Addresses may be separated by spaces, line breaks, commas or semicolons, and may carry
    // "mailto:". One other item, even a web link, rejects the whole text, and at least one address
    // is needed, so separators alone are not a list.
    const std::pair<const char*, bool> cases[] = {
        {"ann@example.com", true},
        {"ann@example.com bob@example.org\ncy@example.net", true},
        {" ann@example.com ,; bob@example.org ", true},
        {"mailto:ann@example.com", true},
        {"https://example.com", false},
        {"ann@example.com and bob@example.org", false},
        {"ann@example.com,https://example.com", false},
        {"not-an-address@", false},
        {"", false},
        {" , ; ", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CodeDetectionService::textIsOnlyLinks(QString::fromLatin1(text)), expected) << text;
}

TEST(CodeDetectionTextRulesTest, AsidesAndCodeLikeStructure)
{
    // Brackets, backticks, a quoted word and nested parentheses count as structure. An apostrophe
    // inside a word does not, and ")) (" has several parentheses but never opens one within
    // another.
    const std::pair<const char*, bool> structure[] = {
        {"(a remark)", false},
        {"(see [1])", true},
        {"(f(x))", true},
        {"('quoted')", true},
        {"( `x`)", true},
        {"(#'fn)", true},
        {"(it's fine)", false},
        {")) (", false},
    };
    for (const auto& [text, expected] : structure)
        EXPECT_EQ(CodeDetectionService::hasCodeLikeStructure(QString::fromLatin1(text)), expected) << text;

    // White space around the aside is ignored. It needs both parentheses, no code-like structure
    // and a short text: the second case fails with 45 characters.
    const std::pair<const char*, bool> asides[] = {
        {"  (a short remark)\n", true},
        {"(a remark that runs on well past forty chars)", false},
        {"(see [1])", false},
        {"a remark)", false},
        {"(a remark", false},
    };
    for (const auto& [text, expected] : asides)
        EXPECT_EQ(CodeDetectionService::isParentheticalAside(QString::fromLatin1(text)), expected) << text;
}
