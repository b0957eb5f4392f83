/*
 * Reduces a text to the lines a code row shows, in a fixed sequence: shorten a huge text, split
 * it, cut each line, drop outer blank lines, pick the lines to keep, then remove the indentation.
 * Each step works on the result of the one before, so their order shapes the outcome.
 */
#include "Panel/Rows/PreviewLines.h"

#include <QTextBoundaryFinder>

namespace {

constexpr qsizetype longTextUnits = 5000;
constexpr qsizetype longTextCut = 2500;
constexpr int lineCharacters = 200;
constexpr qsizetype keptLines = 5;

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

QStringList splitLines(const QString& text)
{
    // Breaks are not kept and a final break leaves an empty last line: "a\r\nb\n" gives "a", "b"
    // and "". An empty text gives one empty line.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

// The first 200 grapheme clusters and "...", for a longer line.
QString cutLine(const QString& line)
{
    if (line.size() <= lineCharacters)
        return line; // fewer units than the limit: fewer characters too
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++count == lineCharacters) {
            // The end is the boundary after the 200th cluster, so an emoji or accented letter is
            // never split. A line of exactly 200 clusters ends here too and stays whole.
            const qsizetype end = graphemes.position();
            return end < line.size() ? line.left(end) + QStringLiteral("...") : line;
        }
    }
    return line;
}

bool isBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

QString leadingWhitespace(const QString& line)
{
    qsizetype n = 0;
    while (n < line.size() && line[n].isSpace())
        ++n;
    return line.left(n);
}

} // namespace

QStringList buildPreviewLines(const std::optional<QString>& text)
{
    if (!text)
        return {};
    const bool isLong = text->size() > longTextUnits;
    QString source = *text;
    if (isLong) {
        // If unit 2499 is the first half of a surrogate pair, the cut moves from 2500 to 2499 and
        // drops that half.
        qsizetype cut = longTextCut;
        if (source[cut - 1].isHighSurrogate())
            --cut;
        source.truncate(cut);
    }

    // Lines are cut before blank ones are dropped, so a line of 300 spaces becomes 200 spaces and
    // "...", which no longer counts as blank.
    QStringList lines = splitLines(source);
    for (QString& line : lines)
        line = cutLine(line);
    while (!lines.isEmpty() && isBlank(lines.first()))
        lines.removeFirst();
    while (!lines.isEmpty() && isBlank(lines.last()))
        lines.removeLast();

    QStringList selected;
    if (isLong) {
        if (!lines.isEmpty())
            selected = {lines.first()};
    } else if (lines.size() <= keptLines) {
        selected = lines;
    } else {
        selected = {lines[0], lines[1], QStringLiteral("..."), lines[lines.size() - 2], lines.last()};
    }

    const auto firstText = std::find_if(selected.cbegin(), selected.cend(), [](const QString& l) { return !isBlank(l); });
    if (firstText == selected.cend())
        return selected;
    const QString indent = leadingWhitespace(*firstText);
    if (indent.isEmpty())
        return selected;
    // A line indented less than the first does not start with its indentation and stays as it is.
    for (QString& line : selected) {
        if (line != QLatin1String("...") && line.startsWith(indent))
            line.remove(0, indent.size());
    }
    return selected;
}
