#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

// Finds credentials of well-known online services (API keys, access tokens,
// webhook addresses, private keys) in copied text. All patterns are joined
// into one expression and searched in one pass per chunk.
class SecretTokenDetector {
public:
    // Texts longer than this are searched in chunks of this length that
    // overlap by chunkOverlap, so a token inside a large copy is still found
    // (a single search over a huge text can hit the matcher's stack limit).
    static constexpr qsizetype chunkLength = 200000;
    // Longer than any token the patterns describe.
    static constexpr qsizetype chunkOverlap = 4096;

    // Compiles patterns, case-sensitive, each wrapped in a non-capturing
    // group and joined with "|". A pattern that does not compile is left out
    // of the expression and reported as a critical log line; the others
    // still work.
    explicit SecretTokenDetector(const QStringList& patterns);

    // The detector over the built-in token patterns, built on first use.
    static const SecretTokenDetector& shared();
    static const QStringList& tokenPatterns();

    // Absent only when no pattern compiled.
    const std::optional<QRegularExpression>& secretTokenRegex() const { return secretTokenRegex_; }
    // Indices (into the patterns given) of the patterns that did not compile.
    const QList<qsizetype>& failedPatterns() const { return failedPatterns_; }

    bool containsSecret(const QString& text) const;

private:
    bool chunkContainsSecret(const QString& text, qsizetype start) const;

    std::optional<QRegularExpression> secretTokenRegex_;
    QList<qsizetype> failedPatterns_;
};
