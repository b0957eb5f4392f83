#include "Capture/SecretTokenDetector.h"

#include "Capture/CaptureLog.h"

#include <QStringView>

#include <algorithm>

const QStringList& SecretTokenDetector::tokenPatterns()
{
    static const QStringList patterns{// cloud access key id, long-term and temporary
        QStringLiteral(R"(\b(?:AKIA|ASIA)[A-Z0-9]{16}\b)"),
        // code-hosting tokens, classic form
        QStringLiteral(R"(\bgh[pousr]_[A-Za-z0-9]{36,}\b)"),
        // code-hosting fine-grained personal token
        QStringLiteral(R"(\bgithub_pat_[A-Za-z0-9_]{22,}\b)"),
        // second code-hosting service's personal access token
        QStringLiteral(R"(\bglpat-[A-Za-z0-9_-]{20,})"),
        // AI services' API keys: plain, project, service account, admin, and the second service's own
        QStringLiteral(R"(\bsk-(?:proj-|svcacct-|admin-|ant-)?[A-Za-z0-9_-]{20,})"),
        // payment service's secret and restricted keys
        QStringLiteral(R"(\b(?:sk|rk)_(?:live|test)_[A-Za-z0-9]{16,}\b)"),
        // team-chat tokens
        QStringLiteral(R"(\bxox[abposr]-[A-Za-z0-9-]{10,})"),
        // team-chat incoming webhook
        QStringLiteral(R"(https://hooks\.slack\.com/services/T[A-Z0-9]+/B[A-Z0-9]+/[A-Za-z0-9]+)"),
        // cloud API key
        QStringLiteral(R"(\bAIza[A-Za-z0-9_-]{35}\b)"),
        // e-mail delivery API key
        QStringLiteral(R"(\bSG\.[A-Za-z0-9_-]{22}\.[A-Za-z0-9_-]{43}\b)"),
        // package-registry access token
        QStringLiteral(R"(\bnpm_[A-Za-z0-9]{36}\b)"),
        // machine-learning hub token
        QStringLiteral(R"(\bhf_[A-Za-z0-9]{30,}\b)"),
        // cloud-hosting personal token
        QStringLiteral(R"(\bdop_v1_[a-f0-9]{64}\b)"),
        // e-commerce platform tokens
        QStringLiteral(R"(\bshp(?:at|ca|pa|ss)_[a-fA-F0-9]{32}\b)"),
        // signed web tokens: three base64url parts, the header and the claims
        // both JSON objects and so beginning "eyJ"; the signature may be empty
        QStringLiteral(R"(\beyJ[A-Za-z0-9_-]{10,}\.eyJ[A-Za-z0-9_-]{10,}\.[A-Za-z0-9_-]*)"),
        // begin line of a PEM private key, any key type or none
        QStringLiteral(R"(-----BEGIN (?:[A-Z]+ )*PRIVATE KEY-----)")};
    return patterns;
}

SecretTokenDetector::SecretTokenDetector(const QStringList& patterns)
{
    QStringList groups;
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        const QRegularExpression single(patterns.at(i));
        if (!single.isValid()) {
            failedPatterns_.append(i);
            qCCritical(lcCapture).noquote()
                << QStringLiteral("Secret token pattern %1 does not compile (%2); it is left out of the secret filter")
                       .arg(i + 1)
                       .arg(single.errorString());
            continue;
        }
        groups.append(QStringLiteral("(?:%1)").arg(patterns.at(i)));
    }
    if (groups.isEmpty())
        return;
    QRegularExpression combined(groups.join(u'|'));
    combined.optimize();
    secretTokenRegex_ = std::move(combined);
}

const SecretTokenDetector& SecretTokenDetector::shared()
{
    static const SecretTokenDetector detector(tokenPatterns());
    return detector;
}

bool SecretTokenDetector::containsSecret(const QString& text) const
{
    if (!secretTokenRegex_)
        return false;
    if (text.size() <= chunkLength)
        return secretTokenRegex_->match(text).hasMatch();
    for (qsizetype start = 0; start < text.size(); start += chunkLength - chunkOverlap) {
        if (chunkContainsSecret(text, start))
            return true;
        if (start + chunkLength >= text.size())
            break;
    }
    return false;
}

// Searches text[start, start + chunkLength) with one character of context
// on each side, so word boundaries are judged as in the whole text. A match
// that touches a context edge is judged by the neighbouring chunk, which
// holds it whole.
bool SecretTokenDetector::chunkContainsSecret(const QString& text, qsizetype start) const
{
    const qsizetype begin = start == 0 ? 0 : start - 1;
    const qsizetype end = std::min(text.size(), start + chunkLength + 1);
    const QStringView slice = QStringView(text).mid(begin, end - begin);
    QRegularExpressionMatchIterator matches = secretTokenRegex_->globalMatch(slice);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const bool touchesStart = begin > 0 && match.capturedStart() == 0;
        const bool touchesEnd = end < text.size() && match.capturedEnd() == slice.size();
        if (!touchesStart && !touchesEnd)
            return true;
    }
    return false;
}
