#include "Panel/Window/PreviewPlacement.h"

#include "support/GeometryPrinters.h"

#include <gtest/gtest.h>

TEST(PreviewPlacement, BesideTheAnchorCentredAndKeptOnTheScreenOnBothSides)
{
    const QRectF screen(0, 0, 1440, 900);
    const QSizeF window(320, 220); // a 300 × 200 card with its 10 padding
    struct Case {
        const char* what;
        QRectF anchor;
        std::optional<QRectF> visible;
        QRectF frame;
    };
    const Case cases[] = {
        {"right of the anchor, 8 from it", {100, 300, 400, 40}, screen, {498, 210, 320, 220}},
        {"near the right edge: left of it", {1000, 300, 400, 40}, screen, {682, 210, 320, 220}},
        {"left side clamped to the screen", {150, 300, 1200, 40}, screen, {-10, 210, 320, 220}},
        {"near the top: 10 below it", {100, 0, 400, 40}, screen, {498, 10, 320, 220}},
        {"near the bottom: 10 above it", {100, 860, 400, 40}, screen, {498, 670, 320, 220}},
        {"no screen: left, unclamped", {100, 860, 400, 40}, std::nullopt, {-218, 770, 320, 220}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewPlacement::frameFor(window, c.anchor, c.visible), c.frame) << c.what;

    // Taller than the screen: the bottom ends 10 above the screen's bottom.
    const QRectF tall = PreviewPlacement::frameFor(QSizeF(320, 1000), QRectF(100, 400, 400, 40), screen);
    EXPECT_EQ(tall.bottom(), 890);
}
