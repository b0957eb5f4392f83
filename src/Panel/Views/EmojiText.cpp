/*
 * Tests whether a text consists of emoji alone, by checking it one grapheme at a time.
 */
#include "Panel/Views/EmojiText.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

namespace {

// A lone character must appear as an emoji by default: the digit 1 has the emoji property but
// counts as text, while 1 with a variation selector and keycap passes.
bool isEmojiCharacter(QStringView character)
{
    const QList<uint> scalars = character.toUcs4();
    if (scalars.isEmpty() || !u_hasBinaryProperty(UChar32(scalars.front()), UCHAR_EMOJI))
        return false;
    return scalars.size() > 1 || u_hasBinaryProperty(UChar32(scalars.front()), UCHAR_EMOJI_PRESENTATION);
}

} // namespace

bool isEmojiOnly(const QString& text)
{
    if (text.isEmpty())
        return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        if (!isEmojiCharacter(QStringView(text).sliced(start, end - start)))
            return false;
        start = end;
    }
    return true;
}
