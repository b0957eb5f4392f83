#pragma once

#include <QString>
#include <QStringList>

// The excluded-URL setting: one pattern per line, matched as a substring of
// the URL in any letter case (no wildcards, no anchoring, no URL parsing).
class ExcludedURLPatterns {
public:
    // The lines of text, trimmed of spaces and tabs, blank ones dropped;
    // order and repeats kept.
    static QStringList list(const QString& text);
    // Whether the lower-cased text contains any lower-cased pattern.
    static bool matches(const QString& text, const QStringList& patterns);
};
