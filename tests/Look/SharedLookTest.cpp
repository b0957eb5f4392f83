/*
 * Checks the fade masks, the colours taken from a palette and the fills done in bands. Masks are
 * compared as gradient stops, and the leading one is also used to erase part of an image. Palettes
 * are built by hand, so the theme of the desktop has no part in the results. Each fill is drawn
 * beside an ordinary QPainter fill of the same area, and the two images must be equal in every
 * pixel.
 */
#include "Look/SharedLook.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <gtest/gtest.h>

using namespace SharedLook;

TEST(SharedLook, LeadingFadeExistsOnlyForAPositiveWidth)
{
    EXPECT_FALSE(leadingEdgeFadeMask(0, 1).has_value());
    EXPECT_FALSE(leadingEdgeFadeMask(-4, 1).has_value());
    const auto strip = leadingEdgeFadeMask(20, 0.5);
    ASSERT_TRUE(strip.has_value());
    ASSERT_EQ(strip->stops.size(), 4);
    EXPECT_EQ(strip->stops[0].second.alpha(), 0);
    EXPECT_DOUBLE_EQ(strip->stops[1].first, 0.2);
    // The tolerance is wider than one step of an 8-bit alpha, 1/255 or about 0.004.
    EXPECT_NEAR(strip->stops[1].second.alphaF(), 0.55, 0.01);
    EXPECT_DOUBLE_EQ(strip->stops[2].first, 0.35);
    EXPECT_EQ(strip->stops[3].second, QColor(Qt::white));
}

TEST(SharedLook, LeadingFadeErasesNothingAtTheEdgeAndFullyPastAThirdTimesTheOpacity)
{
    // Opaque black all over, so the alpha found afterwards is what the erasing has left.
    QImage image(100, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        // The block ends the painter before the pixels are read. The mask can be dereferenced at
        // once because its width, 40, is positive.
        QPainter painter(&image);
        leadingEdgeFadeMask(40, 1.0)->eraseLeadingEdge(painter, QRectF(0, 0, 100, 4));
    }
    EXPECT_GT(image.pixelColor(0, 1).alpha(), 240);
    // Halfway into the strip of 40 the image is erased completely, while the pixel at the very
    // edge above has kept nearly all of its alpha.
    EXPECT_EQ(image.pixelColor(20, 1).alpha(), 0);
    EXPECT_EQ(image.pixelColor(60, 1).alpha(), 255) << "beyond the strip";
}

TEST(SharedLook, TrailingFadeHasASoftStopOnlyBeyondTheFadeStart)
{
    // The second position counts only when it lies beyond the first. Missing, equal (0.8) or
    // smaller (0.6), it adds no stop, and three remain.
    EXPECT_EQ(trailingEdgeFadeMask(0.8, std::nullopt, 0.5).size(), 3);
    EXPECT_EQ(trailingEdgeFadeMask(0.8, 0.8, 0.5).size(), 3);
    EXPECT_EQ(trailingEdgeFadeMask(0.8, 0.6, 0.5).size(), 3);
    // Here 0.9 lies beyond 0.7, so a fourth stop appears between the start of the fade and its
    // transparent end.
    const QGradientStops stops = trailingEdgeFadeMask(0.7, 0.9, 0.4);
    ASSERT_EQ(stops.size(), 4);
    EXPECT_DOUBLE_EQ(stops[1].first, 0.7);
    EXPECT_DOUBLE_EQ(stops[2].first, 0.9);
    EXPECT_NEAR(stops[2].second.alphaF(), 0.4, 0.01);
    EXPECT_EQ(stops[3].second.alpha(), 0);
}

TEST(SharedLook, AmberFollowsTheAppearanceOfThePalette)
{
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    ASSERT_EQ(appearanceOf(light), Appearance::light);
    ASSERT_EQ(appearanceOf(dark), Appearance::dark);
    EXPECT_EQ(amberAccent(Appearance::light), QColor(231, 115, 19));
    EXPECT_EQ(onboardingAmber(Appearance::light), QColor(237, 155, 84));
    EXPECT_EQ(onboardingAmber(Appearance::dark), QColor(233, 131, 42));
    EXPECT_EQ(onboardingInk(), QColor(10, 10, 10));
    EXPECT_NEAR(secondaryGlyph(dark).alphaF(), 0.65, 0.01);
    // rgb() reports a colour as opaque, so this compares the hue alone; the alpha was checked
    // above.
    EXPECT_EQ(secondaryGlyph(dark).rgb(), QColor(Qt::white).rgb());
}

TEST(SharedLookLinks, AddressesStayReadableOnADarkPanel)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(32, 32, 35));
    dark.setColor(QPalette::WindowText, QColor(236, 236, 240));
    dark.setColor(QPalette::Link, QColor(0, 0, 255));
    // Pure blue has the lightness (255 + 0) / 2 / 255 = 0.5, so the link colour of the palette
    // would fail here unless it is lightened.
    EXPECT_GT(SharedLook::linkText(dark).lightnessF(), 0.55);
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, QColor(10, 10, 10));
    light.setColor(QPalette::Link, QColor(0, 0, 255));
    EXPECT_EQ(SharedLook::linkText(light), QColor(0, 0, 255)) << "a light panel keeps its link colour";
}

TEST(SharedLookFills, AFillInBandsCoversTheRectOnceAtEveryScale)
{
    // A see-through colour shows a row filled twice or missed.
    const QColor tint(255, 255, 255, 20);
    for (const qreal scale : {1.0, 2.0, 3.0}) {
        // The size is in device pixels, 80 by 520 at scale 2; with the pixel ratio set, the
        // painter still works in 40 by 260.
        QImage banded(QSize(40, 260) * scale, QImage::Format_ARGB32_Premultiplied);
        banded.setDevicePixelRatio(scale);
        banded.fill(QColor(40, 80, 120));
        QImage whole = banded.copy();
        whole.setDevicePixelRatio(scale);
        // 251 is a prime number, so bands of 2 to 250 rows cannot divide the height evenly and the
        // last one is shorter.
        const QRect rect(3, 5, 30, 251);
        {
            QPainter painter(&banded);
            SharedLook::fillInBands(painter, rect, tint);
        }
        {
            QPainter painter(&whole);
            painter.fillRect(rect, tint);
        }
        EXPECT_EQ(banded, whole) << "at scale " << scale;
    }
}

TEST(SharedLookFills, AFillOfARegionCoversEachOfItsPixelsOnceAsAClippedFillWould)
{
    const QColor tint(0, 0, 0, 31);
    // The first two rectangles overlap where x is 20 to 32 and y is 150 to 204, the third lies
    // apart below an empty gap, and a hole is cut into the first.
    QRegion area = QRegion(3, 5, 30, 200) + QRegion(20, 150, 40, 100) + QRegion(0, 258, 64, 2);
    area -= QRegion(10, 40, 8, 8);
    // At 1.5 edges fall between device pixels: x = 3 becomes 4.5. The bands must round there as
    // the clip does.
    for (const qreal scale : {1.0, 1.5, 2.0}) {
        QImage banded(QSize(64, 260) * scale, QImage::Format_ARGB32_Premultiplied);
        banded.setDevicePixelRatio(scale);
        banded.fill(QColor(200, 180, 120));
        QImage clipped = banded.copy();
        clipped.setDevicePixelRatio(scale);
        {
            QPainter painter(&banded);
            SharedLook::fillInBands(painter, area, tint);
        }
        {
            QPainter painter(&clipped);
            painter.setClipRegion(area);
            painter.fillRect(area.boundingRect(), tint);
        }
        EXPECT_EQ(banded, clipped) << "at scale " << scale;
    }
}
