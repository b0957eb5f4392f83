/*
 * Checks PreviewPlacement::frameFor, which turns a window size, an anchor and an optional screen
 * into the window's frame. The right side is tried first, then the left, then whichever has more
 * room; the vertical position is centred on the anchor and then limited to the screen.
 */
#include "Panel/Window/PreviewPlacement.h"

#include "support/GeometryPrinters.h"

#include <gtest/gtest.h>

TEST(PreviewPlacement, BesideTheAnchorCentredOnItNeverOverItAndKeptOnTheScreen)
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
        {"fits neither side: the roomier left, beside the anchor", {150, 300, 1200, 40}, screen, {-168, 210, 320, 220}},
        {"fits neither side: the roomier right", {20, 300, 1300, 40}, screen, {1318, 210, 320, 220}},
        {"near the top: 10 below it", {100, 0, 400, 40}, screen, {498, 10, 320, 220}},
        {"near the bottom: 10 above it", {100, 860, 400, 40}, screen, {498, 670, 320, 220}},
        {"no screen: left, unclamped", {100, 860, 400, 40}, std::nullopt, {-218, 770, 320, 220}},
    };
    for (const Case& c : cases) {
        const QRectF frame = PreviewPlacement::frameFor(window, c.anchor, c.visible);
        EXPECT_EQ(frame, c.frame) << c.what;
        // The window's padding may overlap the anchor by 2, so only the card inside it is
        // compared.
        const QRectF card = frame.adjusted(10, 10, -10, -10);
        EXPECT_FALSE(card.intersects(c.anchor)) << c.what << ": the card covers its row";
    }

    // Taller than the screen: the bottom ends 10 above the screen's bottom.
    const QRectF tall = PreviewPlacement::frameFor(QSizeF(320, 1000), QRectF(100, 400, 400, 40), screen);
    // The bottom limit beats the top one: the window starts at -110.
    EXPECT_EQ(tall.bottom(), 890);
}
