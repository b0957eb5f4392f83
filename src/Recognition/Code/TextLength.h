#pragma once

#include <QString>

// Lengths in user-perceived characters (extended grapheme clusters), as the
// recognition rules count them.
namespace TextLength {
// The number of characters, counted no further than cap.
qsizetype characters(const QString& text, qsizetype cap);
// The first count characters of the text.
QString leftCharacters(const QString& text, qsizetype count);
} // namespace TextLength
