/*
 * Tests the detector that looks for credentials in copied text, using the made-up tokens from
 * SecretTokens.h. Most tests go through isSecret() and the shared detector with its built-in
 * patterns, while the last two build detectors from patterns of their own to see how broken ones
 * are handled. Long texts are scanned in overlapping chunks, so some tests place tokens by
 * chunkLength and chunkOverlap to catch both missed and false matches at the cuts.
 */
#include "Capture/SecretTokenDetector.h"

#include "SecretTokens.h"
#include "support/ExpectLog.h"

#include <gtest/gtest.h>

using namespace SecretTokens;

namespace {

bool isSecret(const QString& text)
{
    return SecretTokenDetector::shared().containsSecret(text);
}

TEST(SecretTokenDetector, EveryBuiltInPatternCompiles)
{
    // A pattern that fails to compile is left out and the rest go on working, so a typo in the
    // built-in list would show up here first.
    const SecretTokenDetector& detector = SecretTokenDetector::shared();
    EXPECT_TRUE(detector.failedPatterns().isEmpty());
    ASSERT_TRUE(detector.secretTokenRegex().has_value());
    EXPECT_TRUE(detector.secretTokenRegex()->isValid());
}

TEST(SecretTokenDetector, FindsEachKindOfCredentialAmongOtherWords)
{
    const QString tokens[] = {cloudAccessKey(), codeHostingToken(), fineGrainedToken(), gitlabToken(), aiKey(),
        aiKeyOfSecondService(), paymentKey(), chatToken(), chatWebhook(), cloudApiKey(), mailKey(), registryToken(),
        hubToken(), hostingToken(), shopToken(), privateKeyLine(QStringLiteral("RSA ")),
        privateKeyLine(QStringLiteral("OPENSSH ")), privateKeyLine(QStringLiteral("ENCRYPTED ")), privateKeyLine(QString())};
    // Each token is tried between other words and also alone, where the start and end of the text
    // have to serve as its boundaries.
    for (const QString& token : tokens) {
        EXPECT_TRUE(isSecret(QStringLiteral("export VALUE=") + token + QStringLiteral(" # set it"))) << token.toStdString();
        EXPECT_TRUE(isSecret(token)) << token.toStdString();
    }
}

// A bearer token in each form it is copied in.
TEST(SecretTokenDetector, FindsSignedWebTokens)
{
    const QString token = webToken();
    // Cuts the signature but keeps the final dot. A token with an empty signature must still be
    // found.
    const QString unsigned_ = token.left(token.lastIndexOf(u'.') + 1);
    for (const QString& text : {token, QStringLiteral("Bearer ") + token,
             QStringLiteral("Authorization: Bearer ") + token + QStringLiteral("\r\nAccept: */*"),
             QStringLiteral("{\"access_token\":\"") + token + QStringLiteral("\",\"expires_in\":3600}"),
             QStringLiteral("https://example.com/callback?token=") + token, unsigned_,
             repeat("lorem ipsum ", 30000) + token + repeat(" dolor", 1000)})
        EXPECT_TRUE(isSecret(text)) << text.left(120).toStdString();

    // These lack the full shape: a header alone, a second part without its "eyJ" start (mid(3)
    // removes it), parts that are too short, and a token with a letter glued to its front.
    const QString header = token.left(token.indexOf(u'.'));
    for (const QString& text :
        {header, header + QStringLiteral(".") + header.mid(3), QStringLiteral("eyJ.eyJ.abc"), QStringLiteral("x") + token})
        EXPECT_FALSE(isSecret(text)) << text.toStdString();
}

TEST(SecretTokenDetector, RespectsShapesBoundariesAndCase)
{
    const QString key = cloudAccessKey();
    // Each text is a near miss that breaks one rule of a pattern. For example, the access key is 4
    // + 16 characters, so left(19) leaves one too few and an added "Z" makes one too many.
    const struct {
        QString text;
        bool secret;
    } cases[] = {
        {QStringLiteral("x") + key, false}, // letter directly before: no word boundary
        {key + QStringLiteral("Z"), false}, // 17 characters: no boundary after
        {key.toLower(), false}, // case-sensitive prefix
        {key.left(19), false}, // too short
        {codeHostingToken().left(30), false}, // below the minimum length
        {QStringLiteral("GH") + codeHostingToken().mid(2), false},
        {QStringLiteral("sk_") + QStringLiteral("prod_") + repeat("4eC3", 5), false}, // not a mode word
        {mailKey().left(mailKey().size() - 1), false}, // 42 characters in the last part
        {QStringLiteral("-----BEGIN PUBLIC") + QStringLiteral(" KEY-----"), false},
        {QStringLiteral("-----BEGIN rsa ") + QStringLiteral("PRIVATE KEY-----"), false},
        {QStringLiteral("The quick brown fox jumps over the lazy dog."), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSecret(c.text), c.secret) << c.text.toStdString();
}

TEST(SecretTokenDetector, ScansTextsBeyondOneChunk)
{
    const QString filler = repeat("lorem ipsum ", 30000); // 360,000 code units
    // Guards the test itself: if chunkLength grew past the filler, the checks below would no
    // longer reach a second chunk.
    ASSERT_GT(filler.size(), SecretTokenDetector::chunkLength);
    EXPECT_FALSE(isSecret(filler));
    EXPECT_TRUE(isSecret(filler + codeHostingToken()));
    EXPECT_TRUE(isSecret(filler + QStringLiteral(" ") + privateKeyLine(QStringLiteral("EC ")) + filler));

    // A token placed across every chunk seam is still found whole.
    const QString key = cloudAccessKey();
    // Each chunk starts this far after the one before, so the first ends at chunkLength and the
    // second at step + chunkLength.
    const qsizetype step = SecretTokenDetector::chunkLength - SecretTokenDetector::chunkOverlap;
    for (const qsizetype seam : {SecretTokenDetector::chunkLength, step + SecretTokenDetector::chunkLength}) {
        // With a key of 20 characters, -3 puts 3 before the seam and 17 after it, -20 ends the key
        // exactly at the seam and -40 ends it 20 characters earlier.
        for (const qsizetype offset : {qsizetype(-3), qsizetype(-20), qsizetype(-40)}) {
            QString text = repeat(" ", 3 * SecretTokenDetector::chunkLength);
            // Replaces as many characters as it inserts, so the text keeps its length and the seam
            // its place.
            text.replace(seam + offset, key.size(), key);
            EXPECT_TRUE(isSecret(text)) << "seam " << seam << " offset " << offset;
        }
    }
}

TEST(SecretTokenDetector, ChunkSeamsDoNotMakeFalseBoundaries)
{
    // An over-long key-like run cut by a seam right after its 16th character
    // must not look like a key whose boundary is the cut.
    const qsizetype step = SecretTokenDetector::chunkLength - SecretTokenDetector::chunkOverlap;
    for (const qsizetype lastInChunk : {SecretTokenDetector::chunkLength, step + SecretTokenDetector::chunkLength}) {
        QString text = repeat(" ", 3 * SecretTokenDetector::chunkLength);
        // 44 characters without a break, so the only word boundaries are at its two ends and no
        // key of 20 fits between them.
        const QString run = QStringLiteral("AKIA") + repeat("Q", 40);
        text.replace(lastInChunk - 19, run.size(), run);
        EXPECT_FALSE(isSecret(text)) << "chunk end " << lastInChunk;
    }
    // A key glued to a letter right where a chunk starts.
    for (const qsizetype chunkStart : {step, 2 * step}) {
        QString text = repeat(" ", 3 * SecretTokenDetector::chunkLength);
        const QString glued = QStringLiteral("Z") + cloudAccessKey();
        // The "Z" becomes the last character before the chunk and the key starts exactly with it.
        // Seen from the chunk alone the key would look whole, so the character before the cut has
        // to count.
        text.replace(chunkStart - 1, glued.size(), glued);
        EXPECT_FALSE(isSecret(text)) << "chunk start " << chunkStart;
    }
}

TEST(SecretTokenDetector, BrokenPatternIsReportedAndTheOthersStillWork)
{
    // Has to exist before the detector is built, because the message is logged during
    // construction. The message counts patterns from 1, while failedPatterns() gives indexes from
    // 0, hence 2 here and 1 below.
    ExpectLog expected(QStringLiteral("Secret token pattern 2 does not compile"));
    const SecretTokenDetector detector({QStringLiteral(R"(\bAKIA[A-Z0-9]{16}\b)"), QStringLiteral("(unclosed"),
        QStringLiteral(R"(\bnpm_[A-Za-z0-9]{36}\b)")});
    EXPECT_EQ(expected.matches(), 1);
    EXPECT_EQ(detector.failedPatterns(), QList<qsizetype>{1});
    EXPECT_TRUE(detector.containsSecret(cloudAccessKey()));
    EXPECT_TRUE(detector.containsSecret(registryToken()));
    // The broken pattern is dropped, not searched for as literal text.
    EXPECT_FALSE(detector.containsSecret(QStringLiteral("(unclosed")));
}

TEST(SecretTokenDetector, NoUsablePatternLeavesNoExpression)
{
    ExpectLog expected(QStringLiteral("does not compile"));
    // With no pattern left, the detector has no expression at all, and containsSecret() must then
    // answer false for any text.
    const SecretTokenDetector detector({QStringLiteral("[")});
    EXPECT_FALSE(detector.secretTokenRegex().has_value());
    EXPECT_FALSE(detector.containsSecret(cloudAccessKey()));
}

} // namespace
