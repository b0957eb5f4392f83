#include "Model/ExcludedURLPatterns.h"

namespace {
// Spaces, tabs and the other Unicode space separators; of the line breaks
// only the carriage return of a CRLF line end (a list pasted from Windows).
bool isTrimmedSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmed(const QString& piece)
{
    qsizetype begin = 0;
    qsizetype end = piece.size();
    if (end > 0 && piece[end - 1] == QLatin1Char('\r'))
        --end;
    while (begin < end && isTrimmedSpace(piece[begin]))
        ++begin;
    while (end > begin && isTrimmedSpace(piece[end - 1]))
        --end;
    return piece.mid(begin, end - begin);
}
} // namespace

QStringList ExcludedURLPatterns::list(const QString& text)
{
    QStringList patterns;
    for (const QString& piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString pattern = trimmed(piece);
        if (!pattern.isEmpty())
            patterns.append(pattern);
    }
    return patterns;
}

bool ExcludedURLPatterns::matches(const QString& text, const QStringList& patterns)
{
    if (patterns.isEmpty())
        return false;
    const QString lowered = text.toLower();
    for (const QString& pattern : patterns) {
        if (lowered.contains(pattern.toLower()))
            return true;
    }
    return false;
}
