#include "Recognition/Code/TextLength.h"

#include <QTextBoundaryFinder>

// A boundary finder prepares its whole string up front, so these look at a
// growing prefix instead: the boundaries inside a prefix are the text's own,
// only the prefix's end is not one unless the prefix is the whole text.
namespace TextLength {

namespace {

qsizetype firstGuess(qsizetype count)
{
    return 2 * count + 16;
}

} // namespace

qsizetype characters(const QString& text, qsizetype cap)
{
    for (qsizetype length = firstGuess(cap);; length *= 2) {
        const bool whole = length >= text.size();
        const QString prefix = whole ? text : text.left(length);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, prefix);
        qsizetype count = 0;
        qsizetype end = 0;
        while (count < cap && (end = finder.toNextBoundary()) != -1)
            ++count;
        // Each boundary in the prefix ends a character that starts inside it.
        if (whole || count >= cap)
            return count;
    }
}

QString leftCharacters(const QString& text, qsizetype count)
{
    // A character is at least one UTF-16 unit, so a short text needs no walk.
    if (text.size() <= count)
        return text;
    for (qsizetype length = firstGuess(count);; length *= 2) {
        const bool whole = length >= text.size();
        const QString prefix = whole ? text : text.left(length);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, prefix);
        qsizetype end = 0;
        qsizetype found = 0;
        while (found < count && (end = finder.toNextBoundary()) != -1)
            ++found;
        if (whole)
            return found < count ? text : text.left(end);
        if (found == count && end < prefix.size())
            return text.left(end);
    }
}

} // namespace TextLength
