/*
 * Checks the menu built from a colour, an ordered list of format names and a set of names to leave
 * out. The tests follow how those three inputs decide which entries appear, in what order, and
 * which shortcut key each one gets. The two helpers supply the full name list and pull the keys
 * out of a result.
 */
#include "Recognition/Color/ColorFormatter.h"

#include <gtest/gtest.h>

namespace {
QStringList allNames()
{
    QStringList names;
    for (ColorFormatter::Format format : ColorFormatter::allFormats())
        names << ColorFormatter::rawValue(format);
    return names;
}

QStringList keys(const QList<ColorFormatter::MenuItem>& items)
{
    QStringList result;
    for (const ColorFormatter::MenuItem& item : items)
        result << item.keyEquivalent;
    return result;
}

TEST(ColorMenuTest, offersEveryFormatWithCommandDigits)
{
    const QList<ColorFormatter::MenuItem> items = ColorFormatter::formatMenuItems(QStringLiteral("#3366CC"), allNames(), {});
    // The expected count is tied to the number of formats, so adding one changes this test and the
    // key list below.
    ASSERT_EQ(items.size(), 11);
    EXPECT_EQ(keys(items), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-"}));
    EXPECT_EQ(items[0],
        (ColorFormatter::MenuItem{QStringLiteral("Hex  \u2014  #3366CC"), QStringLiteral("#3366CC"), QStringLiteral("1")}));
    EXPECT_EQ(items[10].title, QStringLiteral("UIColor  \u2014  UIColor(red: 0.2, green: 0.4, blue: 0.8, alpha: 1)"));
}

TEST(ColorMenuTest, disabledFormatsMoveTheKeysUp)
{
    // Keys are given out after the disabled formats are dropped. Without hex and lab the order
    // starts RGB, HSL, HWB, LCH, so LCH sits at index 3 and gets key 4.
    const QList<ColorFormatter::MenuItem> items = ColorFormatter::formatMenuItems(
        QStringLiteral("#3366CC"), allNames(), {QStringLiteral("hex"), QStringLiteral("lab")});
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[0],
        (ColorFormatter::MenuItem{
            QStringLiteral("RGB  \u2014  rgb(51, 102, 204)"), QStringLiteral("rgb(51, 102, 204)"), QStringLiteral("1")}));
    EXPECT_EQ(items[3].title, QStringLiteral("LCH  \u2014  lch(45 60.8 287.9)"));
    EXPECT_EQ(items[3].keyEquivalent, QStringLiteral("4"));
    EXPECT_EQ(items[8].keyEquivalent, QStringLiteral("9"));
}

TEST(ColorMenuTest, followsTheGivenOrderAndSkipsUnknownNames)
{
    // The unknown name in the middle yields no entry and uses up no key, so hex gets 2 rather than
    // 3.
    const QList<ColorFormatter::MenuItem> items = ColorFormatter::formatMenuItems(
        QStringLiteral("#3366CC80"), {QStringLiteral("oklch"), QStringLiteral("bogus"), QStringLiteral("hex")}, {});
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].text, QStringLiteral("oklch(0.53 0.1679 262.3 / 0.5)"));
    EXPECT_EQ(items[1].text, QStringLiteral("#3366CC80"));
    EXPECT_EQ(keys(items), (QStringList{"1", "2"}));
}

TEST(ColorMenuTest, keysRunOutAfterEleven)
{
    QStringList twelve = allNames();
    // The repeated name is kept as a twelfth entry. Were duplicates dropped, the last key would be
    // "-" instead of empty.
    twelve << QStringLiteral("hex");
    EXPECT_EQ(keys(ColorFormatter::formatMenuItems(QStringLiteral("#000000"), twelve, {})).last(), QString());
}

TEST(ColorMenuTest, isEmptyForAnUnreadableColourOrWhenEveryFormatIsOff)
{
    // A missing # and a wrong digit count both give an empty menu, not entries without text.
    EXPECT_TRUE(ColorFormatter::formatMenuItems(QStringLiteral("3366CC"), allNames(), {}).isEmpty());
    EXPECT_TRUE(ColorFormatter::formatMenuItems(QStringLiteral("#3366C"), allNames(), {}).isEmpty());
    const QStringList names = allNames();
    EXPECT_TRUE(ColorFormatter::formatMenuItems(QStringLiteral("#3366CC"), names, QSet<QString>(names.begin(), names.end()))
                    .isEmpty());
}
} // namespace
