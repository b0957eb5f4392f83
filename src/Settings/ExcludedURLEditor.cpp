/*
 * Decides what an entered URL does to the pattern list and returns the result instead of storing
 * it. An entry is trimmed, then checked against the list limit, then checked as a link, normalised
 * and compared with the existing patterns; the first step that stops it decides the outcome.
 * Adding and removing both return the complete list joined by line feeds, ready for the caller to
 * store.
 */
#include "Settings/ExcludedURLEditor.h"

#include <QRegularExpression>

namespace {
const QString lineFeed = QStringLiteral("\n");

// A host of dot-separated labels ending in a top-level domain of letters,
// "localhost", or an IPv4 address; then an optional port and the rest of
// the address (path, query or fragment) without whitespace.
const QRegularExpression& linkPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(?:https?|ftp)://)?"
                       "(?:[^\\s/@:]+(?::[^\\s/@]*)?@)?"
                       "(?:(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]{2,63}"
                       "|localhost|(?:\\d{1,3}\\.){3}\\d{1,3})"
                       "(?::\\d{1,5})?"
                       "(?:[/?#]\\S*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}
} // namespace

QString ExcludedURLEditor::trimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool ExcludedURLEditor::isSingleLink(const QString& text)
{
    return !text.isEmpty() && linkPattern().match(text).hasMatch();
}

QString ExcludedURLEditor::normalised(const QString& text)
{
    QString result = text;
    if (result.startsWith(QStringLiteral("https://")))
        result.remove(0, 8);
    else if (result.startsWith(QStringLiteral("http://")))
        result.remove(0, 7);
    while (result.endsWith(u'/'))
        result.chop(1);
    return result;
}

ExcludedURLEditor::AddOutcome ExcludedURLEditor::add(const QString& entry, const QStringList& patterns)
{
    const QString text = trimmed(entry);
    if (text.isEmpty())
        return {};
    // The limit comes first, so with 20 stored patterns even a duplicate or an invalid entry gets
    // this message.
    if (patterns.size() >= maxPatterns)
        return {.error = tooManyMessage};
    if (!isSingleLink(text))
        return {.error = invalidMessage};
    const QString pattern = normalised(text);
    if (patterns.contains(pattern))
        return {.clearField = true};
    return {.patternsToStore = (QStringList(patterns) << pattern).join(lineFeed), .clearField = true};
}

QString ExcludedURLEditor::remove(const QString& pattern, const QStringList& patterns)
{
    QStringList kept = patterns;
    kept.removeAll(pattern);
    return kept.join(lineFeed);
}
