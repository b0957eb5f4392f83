/*
 * Builds sample credentials for the detector tests by joining a split prefix to a repeated filler.
 * The repeat counts set the length of each token, and the tests cut or extend tokens by exact
 * numbers of characters, so changing a filler or a count can turn a match into a near miss or the
 * reverse.
 */
#pragma once

#include <QString>

// Credential-shaped test texts, assembled at run time so that no
// real-looking secret sits in the repository.
namespace SecretTokens {

// Reads chunk as Latin-1, one character per byte. The result has the length of chunk times the
// count, and a count below 1 gives an empty text.
inline QString repeat(const char* chunk, int times)
{
    return QString::fromLatin1(chunk).repeated(times);
}

// 4 + 2 * 8 = 20 characters; the chunk seam tests rely on this length.
inline QString cloudAccessKey()
{
    return QStringLiteral("AK") + QStringLiteral("IA") + repeat("Q7", 8);
}
// A prefix of 4 and a body of 3 * 12 = 36 characters.
inline QString codeHostingToken()
{
    return QStringLiteral("gh") + QStringLiteral("p_") + repeat("aB3", 12);
}
inline QString fineGrainedToken()
{
    return QStringLiteral("github") + QStringLiteral("_pat_") + repeat("x_1", 8);
}
inline QString gitlabToken()
{
    return QStringLiteral("glp") + QStringLiteral("at-") + repeat("z-9", 7);
}
inline QString aiKey()
{
    return QStringLiteral("sk") + QStringLiteral("-proj-") + repeat("Ab_9", 6);
}
inline QString aiKeyOfSecondService()
{
    return QStringLiteral("sk") + QStringLiteral("-ant-") + repeat("Q-7", 8);
}
inline QString paymentKey()
{
    return QStringLiteral("sk") + QStringLiteral("_live_") + repeat("4eC3", 5);
}
inline QString chatToken()
{
    return QStringLiteral("xo") + QStringLiteral("xb-") + repeat("123-", 4);
}
inline QString chatWebhook()
{
    return QStringLiteral("https://hooks.") + QStringLiteral("slack.com/services/") + QStringLiteral("T0") + repeat("A1", 4)
        + QStringLiteral("/B0") + repeat("C2", 4) + u'/' + repeat("xY3", 8);
}
inline QString cloudApiKey()
{
    return QStringLiteral("AI") + QStringLiteral("za") + repeat("Sy_-7", 7);
}
// The parts after the prefix have 22 and 43 characters; one fewer in the last is no longer a
// match.
inline QString mailKey()
{
    return QStringLiteral("S") + QStringLiteral("G.") + repeat("a", 22) + u'.' + repeat("b", 43);
}
inline QString registryToken()
{
    return QStringLiteral("np") + QStringLiteral("m_") + repeat("Ab1", 12);
}
inline QString hubToken()
{
    return QStringLiteral("h") + QStringLiteral("f_") + repeat("aB", 16);
}
inline QString hostingToken()
{
    return QStringLiteral("dop") + QStringLiteral("_v1_") + repeat("0a", 32);
}
inline QString shopToken()
{
    return QStringLiteral("shp") + QStringLiteral("at_") + repeat("Fe", 16);
}
// Three parts joined by dots, the first two starting with "eyJ". The last is a filler of 40
// characters, not a computed signature.
inline QString webToken()
{
    return QStringLiteral("ey") + QStringLiteral("JhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.") + QStringLiteral("ey")
        + QStringLiteral("JzdWIiOiIxMjM0NTY3ODkwIiwibmFtZSI6IkpvaG4ifQ.") + repeat("SflKxw_-RJ", 4);
}
// keyType has to bring its own trailing space, as in "RSA ". An empty one gives the plain header
// without a key type.
inline QString privateKeyLine(const QString& keyType)
{
    return QStringLiteral("-----BEGIN ") + keyType + QStringLiteral("PRIVATE") + QStringLiteral(" KEY-----");
}

} // namespace SecretTokens
