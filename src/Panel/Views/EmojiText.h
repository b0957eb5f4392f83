#pragma once

#include <QString>

// Whether a text consists of emoji only: it is not empty and, for every
// character (grapheme), the first code point has the Emoji property; a
// character of a single code point must also have Emoji_Presentation, so a
// plain digit, "#" or "‼" does not count while "❤️", a keycap or a flag does.
bool isEmojiOnly(const QString& text);
