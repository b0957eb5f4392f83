/*
 * Runs the code detection service over the real Magika and guesslang models and checks its
 * verdicts on prose, C++, YAML and SQL. Each test first asserts that both model files are in the
 * bundle, so a build without them fails here instead of passing unnoticed. Two tests wait for the
 * warm-up before they ask anything. The third builds a service on a detector of its own, because
 * the shared ones may already have been loaded by an earlier test in the same process.
 */
#include "Recognition/Code/CodeDetectionService.h"

#include "Platform/Core/Bundle.h"
#include "Recognition/Code/GuesslangDetection.h"
#include "Recognition/Code/HeuristicCodeDetection.h"

#include <gtest/gtest.h>

namespace {

bool modelsBuilt()
{
    return !Bundle::resource(QStringLiteral("Magika"), QStringLiteral("mlmodelc")).isEmpty()
        && !Bundle::resource(QStringLiteral("guesslang"), QStringLiteral("bin")).isEmpty();
}

} // namespace

// The shared service over the real detectors and models.
TEST(CodeDetectionPipelineTest, WarmUpLoadsBothModelsAndDetectionSeparatesCodeFromProse)
{
    ASSERT_TRUE(modelsBuilt());
    // The warm-up hands back a future; without the wait the checks below could run while the
    // models are still loading.
    CodeDetectionService::warmUpDetectors().waitForFinished();
    EXPECT_TRUE(MagikaDetectionOpenBlas::shared().isLoaded().result());
    EXPECT_TRUE(GuesslangDetection::shared().isLoaded().result());

    auto& service = CodeDetectionService::shared();
    const auto prose = service
                           .detect(QStringLiteral("The quick brown fox jumps over the lazy dog. We met at the cafe "
                                                  "on Tuesday and talked about the garden."))
                           .result();
    EXPECT_FALSE(prose.isCode);
    // An empty result has isCode false as well, so the label is what proves that the model really
    // answered.
    EXPECT_EQ(prose.topLabel, QStringLiteral("txt"));

    const auto code = service
                          .detect(QStringLiteral("#include <vector>\n#include <iostream>\nint main() {\n"
                                                 "  std::vector<int> v{1,2,3};\n  for (auto x : v) std::cout << x;\n"
                                                 "  return 0;\n}\n"))
                          .result();
    EXPECT_TRUE(code.isCode);
    EXPECT_EQ(code.language, QStringLiteral("cpp"));
}

// The warm-up comes a while after start-up: a copy detected before it loads
// the model it needs and waits for it, and is judged as after a warm-up.
TEST(CodeDetectionPipelineTest, ADetectionBeforeAnyWarmUpWaitsForTheModelAndJudgesAlike)
{
    ASSERT_TRUE(modelsBuilt());
    MagikaDetectionOpenBlas cold;
    ASSERT_FALSE(cold.isLoaded().result());
    // The lambda holds a reference to cold, which therefore has to be declared before the service
    // and outlive it. The heuristics are the shared ones, so the two services differ only in their
    // model instance.
    CodeDetectionService coldService(
        [&cold](const QString& text, int k) { return cold.detectTopK(text, k).result(); }, HeuristicCodeDetection::shared());
    CodeDetectionService::warmUpDetectors().waitForFinished();
    for (const char* text : {"The quick brown fox jumps over the lazy dog. We met at the cafe on Tuesday.",
             "#include <vector>\nint main() {\n  std::vector<int> v{1,2,3};\n  return v.size();\n}\n",
             "name: build\non: push\njobs:\n  test:\n    runs-on: ubuntu-latest\n"}) {
        SCOPED_TRACE(text);
        const QString copied = QString::fromUtf8(text);
        // Compares the whole result, not just isCode, and takes the shared service's answer as the
        // expected one, so no label is fixed here.
        EXPECT_EQ(coldService.detect(copied).result(), CodeDetectionService::shared().detect(copied).result());
    }
    // Nothing in this test loads cold directly; a detection must have done it.
    EXPECT_TRUE(cold.isLoaded().result());
}

// Everyday sentences with SQL words are prose; SQL one-liners are SQL.
TEST(CodeDetectionPipelineTest, SqlWordsInProseAreNoCodeAndSqlOneLinersAre)
{
    ASSERT_TRUE(modelsBuilt());
    CodeDetectionService::warmUpDetectors().waitForFinished();
    struct Case {
        const char* text;
        bool isSql;
    };
    const Case cases[] = {
        {"Please select one from the list below.", false},
        {"Select all from the menu, then paste.", false},
        {"Create table settings for the wedding dinner.", false},
        {"Delete from inbox anything older than a week.", false},
        {"Drop table tennis from the list, we have no room.", false},
        {"Insert into the box what you want to keep.", false},
        {"SELECT id, name FROM users WHERE id = 3;", true},
        {"INSERT INTO users (name, email) VALUES ('Ana', 'ana@example.com');", true},
        {"UPDATE users SET name = 'Ana' WHERE id = 3;", true},
        {"DELETE FROM sessions WHERE expires_at < 1700000000;", true},
        {"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL);", true},
        {"DROP TABLE IF EXISTS notes;", true},
    };
    auto& service = CodeDetectionService::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = service.detect(QString::fromUtf8(c.text)).result();
        // The language alone is not enough: a guess too weak to count as code still names its
        // language, so a sentence could carry "sql" with isCode false.
        EXPECT_EQ(result.isCode && result.language == QStringLiteral("sql"), c.isSql)
            << "code " << result.isCode << " as " << result.language.value_or(QString()).toStdString();
    }
}
