/*
 * Checks that text is counted and cut in characters as a reader sees them, although QString
 * indexes UTF-16 units, with inputs long enough to reach past the cap.
 */
#include "Recognition/Code/TextLength.h"

#include <gtest/gtest.h>

namespace {

QString repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

TEST(TextLengthTest, CountsCharactersNotUnitsUpToTheCap)
{
    const QString accented = QStringLiteral("e\u0301"); // one character, two units
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA"); // one character, four units
    EXPECT_EQ(TextLength::characters(QString(), 10), 0);
    EXPECT_EQ(TextLength::characters(repeated(accented, 7), 8), 7);
    // 3000 characters are present but the count stops at the cap, so 1000 means at least 1000.
    EXPECT_EQ(TextLength::characters(repeated(accented, 3000), 1000), 1000);
    EXPECT_EQ(TextLength::characters(repeated(flag, 900), 1000), 900);
    // One base letter carrying thousands of marks is still one character.
    EXPECT_EQ(TextLength::characters(QStringLiteral("a") + QString(5000, QChar(0x0301)) + QStringLiteral("b"), 10), 2);
}

TEST(TextLengthTest, LeftCharactersNeverSplitsACharacter)
{
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    // Neighbouring flags are runs of the same kind of code point, so they must be paired from the
    // start: 500 flags are 2000 units.
    EXPECT_EQ(TextLength::leftCharacters(repeated(flag, 600), 500), repeated(flag, 500));
    EXPECT_EQ(TextLength::leftCharacters(QStringLiteral("abc"), 500), QStringLiteral("abc"));
    const QString heavy = QStringLiteral("a") + QString(3000, QChar(0x0301));
    // The first character takes 3001 units, so two characters are 3002 units long.
    EXPECT_EQ(TextLength::leftCharacters(heavy + QStringLiteral("bc"), 2), heavy + QStringLiteral("b"));
    EXPECT_EQ(TextLength::leftCharacters(heavy, 2), heavy);
}
