/*
 * Follows the guesslang detector from hashing a text to ranking languages. A text becomes a list
 * of hashed byte-pair buckets, predict turns buckets into one probability per language, and detect
 * joins these with the names and sorts them. The file tests write small models that are zero but
 * for a few weights, so the expected values can be worked out by hand; the last test uses the real
 * model. When nothing is loaded, detect loads the file first, while predict returns an empty list.
 */
#include "Recognition/Code/GuesslangDetection.h"

#include "GlngFile.h"
#include "Platform/Core/Bundle.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "support/ExpectLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <farmhash.h>

#include <cmath>
#include <numeric>

using ::testing::HasSubstr;

namespace {

// The Fingerprint64 formula for a 3-byte input, written out.
std::uint64_t threeByteFingerprint(const unsigned char s[3])
{
    constexpr std::uint64_t k0 = 0xc3a5c85c97cb3127ULL;
    constexpr std::uint64_t k2 = 0x9ae16a3b2f90404fULL;
    const std::uint64_t y = std::uint64_t(s[0]) + 256 * std::uint64_t(s[1]);
    // The 3 is the input length, which is part of the hash, so this form holds for three bytes
    // only.
    const std::uint64_t z = 3 + 4 * std::uint64_t(s[2]);
    std::uint64_t v = (y * k2) ^ (z * k0);
    v ^= v >> 47;
    return v * k2;
}

struct LoadOutcome {
    bool loaded;
    std::string output;
};

LoadOutcome load(GuesslangDetection& detector)
{
    testing::internal::CaptureStdout();
    // Waiting for the result inside the capture makes sure that everything the load prints is
    // collected before the capture ends.
    const bool loaded = detector.loadModel().result();
    return {loaded, testing::internal::GetCapturedStdout()};
}

} // namespace

TEST(GuesslangTokenizeTest, HashesOverlappingBytePairs)
{
    EXPECT_TRUE(GuesslangDetection::tokenize(QString()).empty());
    EXPECT_TRUE(GuesslangDetection::tokenize(QStringLiteral("a")).empty());
    // The two bytes are hashed with a space between them, "a b", and the fingerprint is taken
    // modulo 5000, the number of buckets.
    EXPECT_EQ(GuesslangDetection::tokenize(QStringLiteral("ab")), std::vector<int>{2877});
    // One accented letter is two UTF-8 bytes: one pair.
    EXPECT_EQ(GuesslangDetection::tokenize(QStringLiteral("\u00e9")).size(), 1u);
    // The pairs are ab, bc, ca and ab: five bytes give four tokens, and repeats are kept.
    const auto tokens = GuesslangDetection::tokenize(QStringLiteral("abcab"));
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0], tokens[3]); // "ab" again
}

TEST(GuesslangTokenizeTest, LibraryFingerprintMatchesTheFormula)
{
    // Zero bytes show that the length, not a terminator, ends the input; bytes above 0x7f show
    // that they are read as unsigned.
    const unsigned char samples[][3] = {{'a', ' ', 'b'}, {0, ' ', 0}, {0xff, ' ', 0xfe}, {'\n', ' ', '}'}};
    for (const auto& s : samples)
        EXPECT_EQ(util::Fingerprint64(reinterpret_cast<const char*>(s), 3), threeByteFingerprint(s));
    const unsigned char ab[3] = {'a', ' ', 'b'};
    EXPECT_EQ(threeByteFingerprint(ab) % 5000, 2877u);
}

class GuesslangFileTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, which must therefore stay declared before it.
    QString path = dir.file(QStringLiteral("guesslang.bin"));
};

TEST_F(GuesslangFileTest, MissingFileIsReported)
{
    ExpectLog expected(QStringLiteral("^GuesslangDetection: "));
    GuesslangDetection detector(path);
    const auto outcome = load(detector);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.output, "GuesslangDetection: Could not find guesslang.bin in bundle\n");
    EXPECT_TRUE(detector.detect(QStringLiteral("print(1)")).result().isEmpty());
}

TEST_F(GuesslangFileTest, BundleFileIsFoundByName)
{
    Bundle::setResourceDirectory(dir.path());
    ASSERT_TRUE(GlngFile().write(path));
    GuesslangDetection detector;
    EXPECT_TRUE(load(detector).loaded);
    // The resource directory is shared by the whole process. Left as it is, it would send the
    // real-model test to this temporary folder.
    Bundle::setResourceDirectory(QString());
}

TEST_F(GuesslangFileTest, DamagedFilesNeverLoad)
{
    ExpectLog expected(QStringLiteral("^GuesslangDetection: "));
    // The offsets used below follow from this layout: the language count is in bytes 8 to 11, the
    // length of the first name in 12 to 15, and the name itself starts at 16.
    const QByteArray valid = GlngFile().bytes();
    GlngFile wrongShape;
    // Header and data still agree, on 69 columns, so only a check against the network's own
    // dimensions can reject the file.
    wrongShape.matrices[0].resize(5000 * 69);
    GlngFile badName;
    badName.languages = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    QByteArray badNameBytes = badName.bytes();
    badNameBytes[16] = char(0xff); // first byte of "Alpha": no longer UTF-8, so one name too few
    QByteArray nameTooLong = valid;
    nameTooLong[12] = nameTooLong[13] = nameTooLong[14] = nameTooLong[15] = char(0xff);
    QByteArray hugeCount = valid;
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = char(0xff);

    // An empty line matches any output, so those cases rely on the closing "Invalid model file
    // format" message. The cut header has 10 bytes: the count at offset 8 needs four and finds
    // two. The seven-byte case passes its size because the data contains zero bytes.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* line;
    } cases[] = {
        {"seven bytes", QByteArray("GLNG\1\0\0", 7), ""},
        {"wrong magic", QByteArray("GLNX") + valid.mid(4), ""},
        {"truncated values", valid.left(valid.size() - 3), "readMatrix out of bounds"},
        {"truncated header", valid.left(10), "readUInt32 out of bounds at offset 8, data size 10"},
        {"name past the end", nameTooLong, ""},
        {"huge language count", hugeCount, ""},
        {"matrix of the wrong size", wrongShape.bytes(), ""},
        {"name that is not UTF-8", badNameBytes, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(GlngFile::write(path, c.bytes));
        GuesslangDetection detector(path);
        const auto outcome = load(detector);
        EXPECT_FALSE(outcome.loaded);
        EXPECT_FALSE(detector.isLoaded().result());
        EXPECT_THAT(outcome.output, HasSubstr(c.line));
        EXPECT_THAT(outcome.output, HasSubstr("GuesslangDetection: Invalid model file format\n"));
    }
}

TEST_F(GuesslangFileTest, FailedReloadKeepsTheLoadedModel)
{
    ExpectLog expected(QStringLiteral("^GuesslangDetection: "));
    ASSERT_TRUE(GlngFile().write(path));
    GuesslangDetection detector(path);
    ASSERT_TRUE(load(detector).loaded);
    ASSERT_TRUE(GlngFile::write(path, QByteArray("GLNG\0\0\0\0", 8)));
    EXPECT_FALSE(load(detector).loaded);
    // A load must replace names and weights only once the new file has proved valid; otherwise a
    // bad file would cost a working detector its model.
    EXPECT_TRUE(detector.isLoaded().result());
    EXPECT_EQ(detector.languages().result(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
}

TEST_F(GuesslangFileTest, UnloadEmptiesAndTheNextDetectionLoadsAgain)
{
    ASSERT_TRUE(GlngFile().write(path));
    GuesslangDetection detector(path);
    ASSERT_TRUE(load(detector).loaded);
    detector.unloadModel().waitForFinished();
    EXPECT_FALSE(detector.isLoaded().result());
    EXPECT_TRUE(detector.languages().result().isEmpty());
    // An empty list here shows that predict does not load the model, unlike detect on the next
    // line, which returns both Alpha and Beta.
    EXPECT_TRUE(detector.predict({1, 2}).result().empty());
    EXPECT_EQ(detector.detect(QStringLiteral("some text")).result().size(), 2);
    EXPECT_TRUE(detector.isLoaded().result());
}

TEST_F(GuesslangFileTest, UnloadsAfterItsQuietTimeAndLoadsAgainOnTheNextUse)
{
    using std::chrono::seconds;
    ASSERT_TRUE(GlngFile().write(path));
    // In place before the detector, so that its quiet time runs on steps the test controls.
    FakeClock clock;
    GuesslangDetection detector(path);
    ASSERT_TRUE(load(detector).loaded);
    clock.advance(GuesslangDetection::quietTime - seconds(1));
    EXPECT_TRUE(detector.isLoaded().result());

    // Released while a detection is queued: that detection still answers.
    const auto pending = detector.detect(QStringLiteral("some text"));
    // Advances by a full quiet time, not by the one second left, so the release is due even if the
    // queued detection started the wait anew.
    clock.advance(GuesslangDetection::quietTime);
    EXPECT_EQ(pending.result().size(), 2);
    EXPECT_FALSE(detector.isLoaded().result());

    EXPECT_EQ(detector.detect(QStringLiteral("other text")).result().size(), 2);
    EXPECT_TRUE(detector.isLoaded().result());
}

TEST_F(GuesslangFileTest, DeepInputIsAMeanAndWideLogitsCountTokens)
{
    constexpr int x = 10;
    constexpr int y = 20;
    GlngFile deep;
    // Matrices are stored row by row, so x * 70 is the first of the 70 values in row x. Bucket y
    // keeps its zeros and only adds to the number of tokens.
    deep.matrices[0][x * 70] = 4.0f; // embedding of bucket x, first value
    deep.matrices[1][0] = 1.0f; // hidden 0, unit 0 reads it
    deep.matrices[3][0] = 1.0f; // hidden 1, unit 0 reads unit 0
    deep.matrices[5][0] = 1.0f; // logit of "Alpha" reads unit 0
    ASSERT_TRUE(deep.write(path));
    GuesslangDetection deepDetector(path);
    ASSERT_TRUE(load(deepDetector).loaded);
    // The deep part averages its tokens: (4 + 0) / 2 and (4 + 4 + 0 + 0) / 4 are both 2. The
    // single weights of 1 carry that 2 to the logit of "Alpha", and softmax over 2 and 0 gives
    // about 0.88. A sum would make the longer list score higher.
    const auto shortList = deepDetector.predict({x, y}).result();
    const auto longList = deepDetector.predict({x, x, y, y}).result();
    ASSERT_EQ(shortList.size(), 2u);
    EXPECT_FLOAT_EQ(shortList[0], longList[0]);
    EXPECT_FLOAT_EQ(shortList[0], 1.0f / (1.0f + std::exp(-2.0f))); // mean 2 for "Alpha", 0 for "Beta"

    GlngFile wide;
    // One row per bucket and one column per language, so with two languages x * 2 is the "Alpha"
    // column. The wide part adds its weights per token: x once gives a logit of 1, x twice gives
    // 2.
    wide.matrices[7][x * 2] = 1.0f; // bucket x's weight for "Alpha"
    ASSERT_TRUE(wide.write(path));
    GuesslangDetection wideDetector(path);
    ASSERT_TRUE(load(wideDetector).loaded);
    EXPECT_FLOAT_EQ(wideDetector.predict({x}).result()[0], 1.0f / (1.0f + std::exp(-1.0f)));
    EXPECT_FLOAT_EQ(wideDetector.predict({x, x}).result()[0], 1.0f / (1.0f + std::exp(-2.0f)));
}

TEST_F(GuesslangFileTest, DetectRanksLanguagesHighestFirst)
{
    GlngFile file;
    file.languages = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    // The constructor sized the weights for two languages; with three, the last four matrices need
    // new sizes.
    file.resetWeights();
    // With all other weights zero, the logits are this bias for any text. Softmax gives about
    // 0.09, 0.67 and 0.24, so the order by confidence differs from the order in the file.
    file.matrices[8] = {0.0f, 2.0f, 1.0f}; // wide bias
    ASSERT_TRUE(file.write(path));
    GuesslangDetection detector(path);
    const auto results = detector.detect(QStringLiteral("anything")).result();
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].language, QStringLiteral("Beta"));
    EXPECT_EQ(results[1].language, QStringLiteral("Gamma"));
    EXPECT_EQ(results[2].language, QStringLiteral("Alpha"));
    const float sum = results[0].confidence + results[1].confidence + results[2].confidence;
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    EXPECT_TRUE(detector.detect(QStringLiteral("a")).result().isEmpty()); // no byte pairs
}

TEST_F(GuesslangFileTest, NonFiniteProbabilitiesGiveNoGuess)
{
    GlngFile file;
    // One NaN logit spoils the sum that softmax divides by, so both probabilities become NaN. They
    // cannot be ranked, and the detector returns an empty list.
    file.matrices[8] = {NAN, 0.0f};
    ASSERT_TRUE(file.write(path));
    GuesslangDetection detector(path);
    EXPECT_TRUE(detector.detect(QStringLiteral("some text")).result().isEmpty());
}

TEST(GuesslangRealModelTest, RanksTheLanguageOfCommonSnippetsFirst)
{
    ASSERT_FALSE(Bundle::resource(QStringLiteral("guesslang"), QStringLiteral("bin")).isEmpty());
    GuesslangDetection detector;
    const struct {
        const char* language;
        const char* text;
    } cases[] = {
        {"Python",
            "import os\n\ndef main(args):\n    for name in os.listdir('.'):\n        if name.endswith('.py'):\n"
            "            print(f'found {name}')\n    return 0\n\nif __name__ == '__main__':\n    main(None)\n"},
        {"Java",
            "public class Main {\n    public static void main(String[] args) {\n"
            "        System.out.println(\"Hello\");\n    }\n}\n"},
        {"Go",
            "package main\n\nimport \"fmt\"\n\nfunc main() {\n\tfor i := 0; i < 3; i++ {\n"
            "\t\tfmt.Println(i)\n\t}\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const auto results = detector.detect(QString::fromUtf8(c.text)).result();
        // The real model knows 54 languages. Stopping here on a wrong size also keeps first() from
        // being called on an empty list.
        ASSERT_EQ(results.size(), 54);
        EXPECT_EQ(results.first().language, QLatin1String(c.language));
    }
}
