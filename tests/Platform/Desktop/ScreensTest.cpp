/*
 * Checks how screens are named and how the one for the pointer is chosen. The choice is tested on
 * fake screens with a settable pointer and primary index, while the last test asks Qt for the
 * screens of the running application.
 */
#include "Platform/Desktop/Screens.h"
#include "support/FakeScreens.h"

#include <gtest/gtest.h>

TEST(Screens, KeyIsTheOutputNameOrTheGeometryOrigin)
{
    EXPECT_EQ(Screens::keyFor(QStringLiteral("HDMI-1"), QRect(1920, 0, 1280, 800)), QStringLiteral("screen_HDMI-1"));
    // Without a name only the origin goes into the key, sign included; the size plays no part.
    EXPECT_EQ(Screens::keyFor(QString(), QRect(1920, -40, 1280, 800)), QStringLiteral("screen_1920_-40"));
}

TEST(Screens, PointerScreenIsTheOneUnderThePointerElseThePrimaryElseTheFirst)
{
    FakeScreens screens;
    // With no screens there is nothing to fall back on, so the result is empty.
    EXPECT_FALSE(screens.pointerScreen().has_value());
    screens.add(QStringLiteral("left"), QRect(0, 0, 1000, 800));
    screens.add(QStringLiteral("right"), QRect(1000, 0, 1000, 800));
    screens.primaryIndex = 1;

    struct Case {
        QPoint pointer;
        int primary;
        QString expected;
    };
    // The left screen covers x from 0 to 999, so x = 1000 is already on the right one. That case
    // makes the left screen primary, so the fallback could not give the right answer by chance.
    const Case cases[] = {
        {{10, 10}, 1, QStringLiteral("screen_left")},
        {{1000, 799}, 0, QStringLiteral("screen_right")}, // the left edge belongs to the right screen
        {{5000, 5000}, 1, QStringLiteral("screen_right")}, // off every screen: the primary
        {{5000, 5000}, -1, QStringLiteral("screen_left")}, // no primary: the first
    };
    for (const Case& c : cases) {
        screens.pointerAt = c.pointer;
        screens.primaryIndex = c.primary;
        const auto chosen = screens.pointerScreen();
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->key, c.expected) << c.pointer.x() << "," << c.pointer.y();
    }
}

TEST(QtScreens, ReportsTheOffscreenScreenWithItsAvailableGeometry)
{
    const QtScreens screens;
    const QList<Screens::Screen> all = screens.screens();
    ASSERT_FALSE(all.isEmpty());
    ASSERT_TRUE(screens.primary().has_value());
    EXPECT_EQ(screens.primary()->key, all.first().key);
    // The available area may equal the full geometry or be smaller, but must never reach outside
    // it.
    EXPECT_TRUE(all.first().geometry.contains(all.first().availableGeometry));
    EXPECT_FALSE(all.first().availableGeometry.isEmpty());
}
