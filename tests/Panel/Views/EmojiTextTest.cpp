/*
 * Checks isEmojiOnly against a table of short texts, where sequences of several code points that
 * draw as one emoji stand beside digits, signs and mixed texts, so that counting code points would
 * not be enough to pass.
 */
#include "Panel/Views/EmojiText.h"

#include <gtest/gtest.h>

namespace {

struct EmojiCase {
    const char* label;
    QString text;
    bool emojiOnly;
};

TEST(EmojiText, TellsEmojiOnlyTextsApart)
{
    // The empty text counts as no emoji, and one letter or space beside an emoji is enough to turn
    // the answer to false.
    const EmojiCase cases[] = {
        {"empty", QString(), false},
        {"grinning face", QString::fromUtf8("😀"), true},
        {"two emoji", QString::fromUtf8("😀🎉"), true},
        {"heart with emoji selector", QString::fromUtf8("❤️"), true},
        {"bare heart has no emoji presentation", QString::fromUtf8("❤"), false},
        {"keycap one", QString::fromUtf8("1️⃣"), true},
        {"flag", QString::fromUtf8("🇫🇷"), true},
        {"family (zero-width joiner)", QString::fromUtf8("👨‍👩‍👧"), true},
        {"skin tone", QString::fromUtf8("👍🏽"), true},
        {"digit", QStringLiteral("1"), false},
        {"number sign", QStringLiteral("#"), false},
        {"double exclamation", QString::fromUtf8("‼"), false},
        {"letter", QStringLiteral("a"), false},
        {"emoji and letter", QString::fromUtf8("😀a"), false},
        {"emoji and space", QString::fromUtf8("😀 "), false},
    };
    for (const EmojiCase& c : cases)
        EXPECT_EQ(isEmojiOnly(c.text), c.emojiOnly) << c.label;
}

} // namespace
