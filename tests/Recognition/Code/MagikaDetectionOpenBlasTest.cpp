/*
 * Tests the content-type model from its input bytes to its ranked labels. The first tests need no
 * model: they check how text becomes 2048 numbers and how scores become labels. The detector tests
 * then point Bundle at temporary folders with missing or damaged files, or run the built model,
 * including its unloading after a quiet time. The last group checks the matrix library and the
 * model runtime below the detector. The resource folder is shared by the whole process, so a test
 * that changes it also sets it back.
 */
#include "Recognition/Code/MagikaDetectionOpenBlas.h"

#include "Platform/Core/Bundle.h"
#include "Platform/ML/Blas.h"
#include "Platform/ML/ModelRuntime.h"
#include "support/TempDir.h"
#include "support/ExpectLog.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using Result = MagikaDetectionOpenBlas::DetectionResult;

namespace {

// Builds the expected input by hand: `front` starts at slot 0, `back` ends at slot 2047, and the
// slots between them hold 256, a value no byte can have. For "abc" that fills slots 0 to 2 and
// 2045 to 2047. Each part should have at most 1024 bytes, or it reaches into the other half.
std::vector<int> expectedFeatures(const QByteArray& front, const QByteArray& back)
{
    std::vector<int> values(2048, 256);
    // The cast to an unsigned byte matters where char is signed: 0xC2 must become 194 and not a
    // negative number.
    for (qsizetype i = 0; i < front.size(); ++i)
        values[std::size_t(i)] = std::uint8_t(front[i]);
    for (qsizetype i = 0; i < back.size(); ++i)
        values[std::size_t(2048 - back.size() + i)] = std::uint8_t(back[i]);
    return values;
}

// Copies the features into a vector, so that they can be compared with the expected ones directly.
std::vector<int> features(const QString& text)
{
    const auto f = MagikaDetectionOpenBlas::makeByteFeatures(text);
    return {f.begin(), f.end()};
}

QByteArray byteRun(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char('a' + i % 26));
    return bytes;
}

// Looks the model up in the current resource folder, so it gives the right answer just while no
// test has redirected that folder.
bool modelBuilt()
{
    return !Bundle::resource(QStringLiteral("Magika"), QStringLiteral("mlmodelc")).isEmpty();
}

} // namespace

TEST(MagikaFeaturesTest, FirstAndLastBytesAroundBlankBytes)
{
    const QByteArray long3000 = byteRun(3000);
    // Blank bytes are dropped at the start for the first half and at the end for the second half,
    // but not at the other end. "ab \n" gives 97, 98, 32, 10 in slots 0 to 3 and 97, 98 in slots
    // 2046 and 2047. The no-break space is two bytes in UTF-8, and both are kept.
    const struct {
        const char* name;
        QString text;
        std::vector<int> expected;
    } cases[] = {
        {"empty", QString(), expectedFeatures({}, {})},
        {"blank bytes only", QStringLiteral(" \t\n\r\v\f "), expectedFeatures({}, {})},
        {"abc", QStringLiteral("abc"), expectedFeatures("abc", "abc")},
        {"3000 bytes", QString::fromLatin1(long3000), expectedFeatures(long3000.left(1024), long3000.right(1024))},
        {"leading blanks stay in the second half", QStringLiteral("\n  ab"), expectedFeatures("ab", "\n  ab")},
        {"trailing blanks stay in the first half", QStringLiteral("ab \n"), expectedFeatures("ab \n", "ab")},
        {"no-break space is not blank", QStringLiteral("\u00a0x"), expectedFeatures("\xc2\xa0x", "\xc2\xa0x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(features(c.text), c.expected);
    }
}

TEST(MagikaRankingTest, BestLabelKeepsTheEarlierOfEqualScoresAndIgnoresNaN)
{
    const QStringList labels{QStringLiteral("txt"), QStringLiteral("python"), QStringLiteral("go")};
    const auto& code = MagikaDetectionOpenBlas::codeLabelSet();
    // "python" and "go" are equal at 0.4, and the lower index wins.
    EXPECT_EQ(MagikaDetectionOpenBlas::bestLabel({0.2f, 0.4f, 0.4f}, labels, code), (Result{"python", 0.4f, true}));
    // Comparisons with NaN are false, so a NaN taken as the first best score would never be
    // replaced; it has to be skipped.
    EXPECT_EQ(MagikaDetectionOpenBlas::bestLabel({NAN, 0.1f, 0.0f}, labels, code), (Result{"python", 0.1f, true}));
    // Scores of zero still name a label, the first one. "txt" is not in the set of code labels,
    // hence the false.
    EXPECT_EQ(MagikaDetectionOpenBlas::bestLabel({0.0f, 0.0f, 0.0f}, labels, code), (Result{"txt", 0.0f, false}));
}

TEST(MagikaRankingTest, InfiniteBestScoreFallsBackToTextWithAWarning)
{
    ExpectLog expected(QStringLiteral("^(MagikaDetectionOpenBlas: |MAGIKA-COREML: WARNING)"));
    const QStringList labels{QStringLiteral("python"), QStringLiteral("go")};
    // The capture has to start before the call and is ended by reading it, so each start needs its
    // own read.
    testing::internal::CaptureStdout();
    const auto best = MagikaDetectionOpenBlas::bestLabel({INFINITY, 0.1f}, labels, MagikaDetectionOpenBlas::codeLabelSet());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "MAGIKA-COREML: WARNING - NaN/Inf confidence detected, returning txt fallback\n");
    // "txt" is a fixed fallback: it is returned although it is not among the labels given here.
    EXPECT_EQ(best, (Result{"txt", 0.0f, false}));
    // The ranked list has no such fallback and passes the infinite score on, so its callers have
    // to expect one.
    const auto top =
        MagikaDetectionOpenBlas::topLabels({INFINITY, 0.1f}, labels, MagikaDetectionOpenBlas::codeLabelSet(), 1);
    ASSERT_EQ(top.size(), 1);
    EXPECT_TRUE(std::isinf(top[0].confidence));
}

TEST(MagikaRankingTest, TopLabelsAreStableAndReadOnlyAsFarAsBothListsReach)
{
    const auto& code = MagikaDetectionOpenBlas::codeLabelSet();
    const QStringList labels{QStringLiteral("txt"), QStringLiteral("python"), QStringLiteral("go"), QStringLiteral("extra")};
    // One score fewer than there are labels, so "extra" has no score and must not appear. "txt"
    // and "go" share 0.1 and have to keep their order.
    const std::vector<float> scores{0.1f, 0.6f, 0.1f};
    const auto all = MagikaDetectionOpenBlas::topLabels(scores, labels, code, 10);
    ASSERT_EQ(all.size(), 3); // the label file is longer than the outputs
    EXPECT_EQ(all[0], (Result{"python", 0.6f, true}));
    EXPECT_EQ(all[1].label, QStringLiteral("txt"));
    EXPECT_EQ(all[2].label, QStringLiteral("go"));
    EXPECT_EQ(MagikaDetectionOpenBlas::topLabels(scores, labels, code, 1).size(), 1);
    // A limit of zero or less gives an empty list instead of an error.
    EXPECT_TRUE(MagikaDetectionOpenBlas::topLabels(scores, labels, code, 0).isEmpty());
    EXPECT_TRUE(MagikaDetectionOpenBlas::topLabels(scores, labels, code, -1).isEmpty());
    EXPECT_TRUE(MagikaDetectionOpenBlas::topLabels(scores, {}, code, 10).isEmpty());
    EXPECT_FALSE(MagikaDetectionOpenBlas::bestLabel(scores, {}, code).has_value());
}

TEST(MagikaDetectionTest, MissingResourcesAreReportedOnEveryAttempt)
{
    ExpectLog expected(QStringLiteral("^(MagikaDetectionOpenBlas: |MAGIKA-COREML: WARNING)"));
    TempDir empty;
    Bundle::setResourceDirectory(empty.path());
    MagikaDetectionOpenBlas detector;
    // The second round shows that a failed load is tried and reported again, and not remembered
    // silently.
    for (int attempt = 0; attempt < 2; ++attempt) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(detector.detectTopK(QStringLiteral("print(1)"), 10).result().isEmpty());
        EXPECT_EQ(
            testing::internal::GetCapturedStdout(), "MagikaDetectionOpenBlas: Could not find Magika.mlmodelc in bundle\n");
    }
    // An empty folder is enough to get past the first lookup. The missing label file is reported
    // before anything is said about the contents of the model.
    ASSERT_TRUE(QDir(empty.path()).mkdir(QStringLiteral("Magika.mlmodelc")));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(detector.detect(QStringLiteral("x")).result().has_value());
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(), "MagikaDetectionOpenBlas: Could not find magika_labels.txt in bundle\n");
    // Clears the redirection, since later tests look for the built model through Bundle.
    Bundle::setResourceDirectory(QString());
}

TEST(MagikaDetectionTest, DamagedModelFailsToLoadAndEmptyLabelsGiveNoResult)
{
    ExpectLog expected(QStringLiteral("^(MagikaDetectionOpenBlas: |MAGIKA-COREML: WARNING)"));
    TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Magika.mlmodelc")));
    QFile weights(dir.file(QStringLiteral("Magika.mlmodelc/weights.bin")));
    ASSERT_TRUE(weights.open(QIODevice::WriteOnly));
    weights.write("SVMR\1\0\0\0\5\0\0\0");
    // Closing writes the buffered bytes out, so the loader finds them on disk.
    weights.close();
    QFile labels(dir.file(QStringLiteral("magika_labels.txt")));
    ASSERT_TRUE(labels.open(QIODevice::WriteOnly));
    // The empty file just has to exist; without it the load would end at the label lookup and
    // never reach the damaged weights.
    labels.close();
    Bundle::setResourceDirectory(dir.path());
    MagikaDetectionOpenBlas detector;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(detector.loadModel().result());
    // Only the start is compared, because the reason for the failure follows it.
    EXPECT_THAT(
        testing::internal::GetCapturedStdout(), ::testing::StartsWith("MagikaDetectionOpenBlas: Failed to load model: "));
    // A failed load must not leave the detector marked as loaded.
    EXPECT_FALSE(detector.isLoaded().result());
    Bundle::setResourceDirectory(QString());
}

TEST(MagikaDetectionTest, AgreesWithTheReferenceRuntime)
{
    // A missing model is a failure, while missing reference outputs just skip the test.
    ASSERT_TRUE(modelBuilt()) << "the build converts the content-type model the repository carries";
    QFile file(QStringLiteral(STOVARY_MAGIKA_REFERENCE));
    if (!file.exists())
        GTEST_SKIP() << "no reference outputs at " << STOVARY_MAGIKA_REFERENCE;
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("cases")).toArray();
    // Unreadable JSON also ends up as an empty array, and the loop would then pass without
    // checking anything.
    ASSERT_FALSE(cases.isEmpty());
    MagikaDetectionOpenBlas detector;
    for (const auto entry : cases) {
        const QJsonObject c = entry.toObject();
        SCOPED_TRACE(c.value(QLatin1String("name")).toString().toStdString());
        // Each entry is a pair of label and confidence, best first, so the order of the labels is
        // compared as well.
        const QJsonArray expected = c.value(QLatin1String("top5")).toArray();
        const auto top = detector.detectTopK(c.value(QLatin1String("text")).toString(), 5).result();
        ASSERT_EQ(top.size(), expected.size());
        for (qsizetype i = 0; i < top.size(); ++i) {
            EXPECT_EQ(top[i].label, expected[i].toArray()[0].toString());
            // Allows for small rounding differences between the two runtimes.
            EXPECT_NEAR(top[i].confidence, expected[i].toArray()[1].toDouble(), 1e-4);
        }
    }
}

TEST(MagikaDetectionTest, DetectsAndReloadsAfterUnload)
{
    ASSERT_TRUE(modelBuilt()) << "the build converts the content-type model the repository carries";
    MagikaDetectionOpenBlas detector;
    const auto best = detector.detect(QStringLiteral("def foo(x):\n    return x * 2\n")).result();
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->label, QStringLiteral("python"));
    EXPECT_TRUE(best->isCode);
    // Unloading runs asynchronously, so the test waits for it before it asks for the state.
    detector.unloadModel().waitForFinished();
    EXPECT_FALSE(detector.isLoaded().result());
    // No explicit load comes before this call: detecting loads the model again by itself. A limit
    // of 1000 is more than the model has outputs, so all 214 come back.
    const auto all = detector.detectTopK(QStringLiteral("warmup"), 1000).result();
    EXPECT_EQ(all.size(), 214);
    EXPECT_TRUE(detector.isLoaded().result());
}

TEST(MagikaDetectionTest, UnloadsAfterItsQuietTimeAndLoadsAgainOnTheNextUse)
{
    ASSERT_TRUE(modelBuilt()) << "the build converts the content-type model the repository carries";
    using std::chrono::seconds;
    // Declared before the detector, so it is destroyed after it and time stays under the test's
    // control for the detector's whole life.
    FakeClock clock;
    MagikaDetectionOpenBlas detector;
    const QString python = QStringLiteral("def foo(x):\n    return x * 2\n");
    ASSERT_TRUE(detector.detect(python).result());
    // One second short of the quiet time, the model must still be there.
    clock.advance(MagikaDetectionOpenBlas::quietTime - seconds(1));
    EXPECT_TRUE(detector.isLoaded().result());

    // Released while a detection is queued: that detection still answers.
    const auto pending = detector.detectTopK(python, 3);
    // A full quiet time passes right after the request was queued, so the release comes due while
    // the request may still be waiting.
    clock.advance(MagikaDetectionOpenBlas::quietTime);
    ASSERT_EQ(pending.result().size(), 3);
    EXPECT_EQ(pending.result().first().label, QStringLiteral("python"));
    EXPECT_FALSE(detector.isLoaded().result());

    // This use finds the model unloaded and has to load it again.
    EXPECT_EQ(detector.detect(python).result()->label, QStringLiteral("python"));
    EXPECT_TRUE(detector.isLoaded().result());
}

TEST(BlasTest, GivesBackTheLibraryPagesItOpenedAndComputesAfter)
{
    ASSERT_TRUE(Blas::available());
    const float a[] = {1, 2, 3, 4};
    const float b[] = {5, 6, 7, 8};
    float c[4] = {};
    // This first product makes the library touch its code and constants, so that there are pages
    // to give back.
    Blas::gemm(2, 2, 2, a, 2, b, 2, c, 2);
    // OpenBLAS's code and constants, and those of the runtimes it brought in.
    EXPECT_GT(Blas::returnLibraryPages(), 0u);
    // The pages have to come back by themselves when they are used again. The first element is 1 *
    // 5 + 2 * 7 = 19; it would be 38 if the product were added to the earlier contents of `c`.
    Blas::gemm(2, 2, 2, a, 2, b, 2, c, 2);
    EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{19, 22, 43, 50}));
}

TEST(ModelRuntimeTest, RejectsInputOfTheWrongLengthOrRange)
{
    ASSERT_TRUE(modelBuilt()) << "the build converts the content-type model the repository carries";
    auto runtime = ModelRuntime::load(Bundle::resource(QStringLiteral("Magika"), QStringLiteral("mlmodelc")));
    ASSERT_TRUE(runtime);
    EXPECT_EQ(runtime->inputLength(), 2048);
    EXPECT_EQ(runtime->outputCount(), 214);
    // 256 is the mark for an empty slot and the highest value the model accepts, so this is the
    // input of an empty text.
    std::vector<std::int32_t> input(2048, 256);
    const auto output = runtime->predict(input);
    ASSERT_EQ(output.size(), 214u);
    float sum = 0.0f;
    for (const float p : output)
        sum += p;
    // The outputs are probabilities, so they add up to 1 apart from rounding.
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    input[5] = 257;
    // Wrong input is answered with an empty result, which callers have to check for before they
    // read a score.
    EXPECT_TRUE(runtime->predict(input).empty());
    input.pop_back();
    EXPECT_TRUE(runtime->predict(input).empty());
}

TEST(ModelRuntimeTest, UsesItsWeightsWhereTheMappedFileHoldsThemUntilItGoes)
{
    ASSERT_TRUE(modelBuilt()) << "the build converts the content-type model the repository carries";
    const QString folder = Bundle::resource(QStringLiteral("Magika"), QStringLiteral("mlmodelc"));
    const QFileInfo weights(folder + QLatin1Char('/') + QLatin1String(ModelRuntime::weightsFileName));
    // The bytes of this process's mappings of the weights file.
    const auto mappedBytes = [path = weights.canonicalFilePath()] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
        qint64 bytes = 0;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            if (!line.endsWith(' ' + path.toUtf8()))
                continue;
            const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
            bytes += range.at(1).toLongLong(nullptr, 16) - range.at(0).toLongLong(nullptr, 16);
        }
        return bytes;
    };
    // The difference from this value is what counts, so a mapping that already exists does not
    // disturb the test.
    const qint64 before = mappedBytes();
    auto runtime = ModelRuntime::load(folder);
    ASSERT_TRUE(runtime);
    // Mappings cover whole pages and may be larger than the file, hence "at least".
    EXPECT_GE(mappedBytes() - before, weights.size());
    EXPECT_EQ(runtime->predict(std::vector<std::int32_t>(2048, 256)).size(), 214u);
    // Destroying the runtime must also remove its mapping, so the sum returns exactly to its
    // earlier value.
    runtime.reset();
    EXPECT_EQ(mappedBytes(), before);
}

TEST(MagikaDetectionTest, EmptyLabelFileGivesNoResult)
{
    ASSERT_TRUE(modelBuilt()) << "the build converts the content-type model the repository carries";
    TempDir dir;
    // Links the real model into the temporary folder, so the label file is all that differs from a
    // working setup.
    ASSERT_TRUE(QFile::link(Bundle::resource(QStringLiteral("Magika"), QStringLiteral("mlmodelc")),
        dir.file(QStringLiteral("Magika.mlmodelc"))));
    QFile labels(dir.file(QStringLiteral("magika_labels.txt")));
    ASSERT_TRUE(labels.open(QIODevice::WriteOnly));
    // The file holds line ends and nothing else; blank lines must not count as labels with empty
    // names.
    labels.write("\n\r\n");
    labels.close();
    Bundle::setResourceDirectory(dir.path());
    MagikaDetectionOpenBlas detector;
    // Without labels no output can be named, so the single result is absent and the ranked list is
    // empty.
    EXPECT_FALSE(detector.detect(QStringLiteral("int main() {}")).result().has_value());
    EXPECT_TRUE(detector.detectTopK(QStringLiteral("int main() {}"), 10).result().isEmpty());
    Bundle::setResourceDirectory(QString());
}
