/*
 * Splits a line where its leading white space ends; a line of white space alone leaves rest empty.
 */
#include "Panel/Rows/CodeLineParts.h"

CodeLineParts CodeLineParts::of(const QString& line)
{
    qsizetype end = 0;
    while (end < line.size() && line.at(end).isSpace())
        ++end;
    CodeLineParts parts;
    parts.shownIndent = line.left(end);
    parts.shownIndent.replace(u'\t', QStringLiteral("    "));
    parts.rest = line.mid(end);
    return parts;
}
