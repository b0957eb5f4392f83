/*
 * Reduces a text to the short list of lines a preview shows. The text is cut to its limit first,
 * which bounds the single walk that then splits it and shortens each line. Shortening a line does
 * not by itself set truncated.
 */
#include "Panel/Rows/HoverPreviewLines.h"

#include <QTextBoundaryFinder>

namespace {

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

// The first count grapheme clusters of line.
QString firstCharacters(const QString& line, int count)
{
    if (line.size() <= count)
        return line;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    int seen = 0;
    while (finder.toNextBoundary() != -1)
        if (++seen == count)
            return line.left(finder.position());
    return line;
}

} // namespace

HoverPreviewLines HoverPreviewLines::of(const QString& full)
{
    HoverPreviewLines result;
    QString text = full;
    if (text.size() > textLimit) {
        qsizetype cut = textLimit;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
        result.truncated = true;
    }
    qsizetype start = 0;
    // The index runs one past the last unit so that the end closes the final line: "a\n" gives "a"
    // and an empty line, and an empty text gives one empty line.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        result.lines.append(firstCharacters(text.mid(start, i - start), lineCharacters));
        if (i < text.size() && text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
        // The 41st line only proves that more follows; it is dropped below.
        if (result.lines.size() > lineLimit)
            break;
    }
    if (result.lines.size() > lineLimit) {
        result.lines.resize(lineLimit);
        result.truncated = true;
    }
    return result;
}
