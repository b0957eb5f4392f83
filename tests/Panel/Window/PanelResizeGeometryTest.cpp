/*
 * Checks the arithmetic of resizing the panel by its borders. handleAt() tells which edge or
 * corner lies under a point, draggedFrame() turns the movement of that handle into a new frame,
 * and fittedToScreen() adapts a frame to another screen. Coordinates grow to the right and down,
 * so a drag upwards has a negative y. The side opposite the handle stays fixed unless Alt makes
 * the frame grow about its centre.
 */
#include "Panel/Window/PanelResizeGeometry.h"

#include "support/GeometryPrinters.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using PanelResizeGeometry::Handle;

namespace {
// Every drag starts from the same frame, with its right edge at 500 and its bottom at 400. The two
// sizes are the minimum and the maximum.
PanelResizeGeometry::Drag drag(Handle handle, QPointF delta, bool alt = false, bool shift = false)
{
    return {handle, QRectF(100, 100, 400, 300), delta, alt, shift, QSizeF(360, 300), QSizeF(1440, 900)};
}
} // namespace

TEST(PanelResizeGeometry, EdgesAndCornersMoveTheirSidesAltCentresAndLimitsHold)
{
    struct Case {
        const char* what;
        PanelResizeGeometry::Drag drag;
        QRectF frame;
    };
    // An edge uses one axis, so the 7 px of vertical movement are ignored. Alt doubles the change:
    // 50 px to the right also move the left edge from 100 to 50. At the minimum the frame must not
    // be pushed along: 400 − 100 = 300 is raised to 360, and the left edge stops at 500 − 360 =
    // 140.
    const Case cases[] = {
        {"right edge +50", drag(Handle::Right, {50, 7}), {100, 100, 450, 300}},
        {"right edge +50 with Alt: twice, about the centre", drag(Handle::Right, {50, 0}, true), {50, 100, 500, 300}},
        {"left edge past the minimum stops there, right edge fixed", drag(Handle::Left, {100, 0}), {140, 100, 360, 300}},
        {"top edge up 40", drag(Handle::Top, {0, -40}), {100, 60, 400, 340}},
        {"bottom edge down 40 with Alt", drag(Handle::Bottom, {0, 40}, true), {100, 60, 400, 380}},
        {"bottom-right corner", drag(Handle::BottomRight, {20, 30}), {100, 100, 420, 330}},
        {"top-left corner: bottom-right stays", drag(Handle::TopLeft, {-20, -30}), {80, 70, 420, 330}},
        {"top-right corner with Alt", drag(Handle::TopRight, {10, -10}, true), {90, 90, 420, 320}},
        {"maximum wins", drag(Handle::Right, {5000, 0}), {100, 100, 1440, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelResizeGeometry::draggedFrame(c.drag), c.frame) << c.what;
}

TEST(PanelResizeGeometry, ShiftOnACornerKeepsTheProportionsLedByTheLargerRelativeMovement)
{
    // 400 × 300: ratio 4/3.
    struct Case {
        const char* what;
        Handle corner;
        QPointF delta;
        QRectF frame;
    };
    // Movement is compared relative to its own side. For (−40, −10) that is 40/400 = 10 % against
    // 10/300 = 3.3 %, so the width leads: 440 wide, 440 × 3/4 = 330 high. For (−4, −30) it is 1 %
    // against 10 %, so the height leads to the same size. The opposite corner stays, which is why
    // the top-right case moves y from 100 to 70.
    const Case cases[] = {
        {"top-left, horizontal leads", Handle::TopLeft, {-40, -10}, {60, 70, 440, 330}},
        {"top-left, vertical leads", Handle::TopLeft, {-4, -30}, {60, 70, 440, 330}},
        {"tie: vertical leads", Handle::BottomRight, {40, 30}, {100, 100, 440, 330}},
        {"top-right grows up while it grows right", Handle::TopRight, {40, 0}, {100, 70, 440, 330}},
        {"bottom-left grows down while it grows left", Handle::BottomLeft, {-40, 0}, {60, 100, 440, 330}},
    };
    for (const Case& c : cases) {
        const QRectF frame = PanelResizeGeometry::draggedFrame(drag(c.corner, c.delta, false, true));
        EXPECT_EQ(frame, c.frame) << c.what;
        EXPECT_NEAR(frame.width() / frame.height(), 4.0 / 3.0, 1e-9) << c.what;
    }
    // Edges ignore Shift.
    EXPECT_EQ(PanelResizeGeometry::draggedFrame(drag(Handle::Right, {40, 0}, false, true)), QRectF(100, 100, 440, 300));
}

TEST(PanelResizeGeometry, HitAreasAreTheStripsAndTheCornerTrianglesOnly)
{
    const QSizeF panel(600, 400);
    struct Case {
        const char* what;
        QPointF point;
        std::optional<Handle> hit;
    };
    // A corner is the triangle next to the vertex, not the whole square. At (5, 395) the distances
    // to the two borders add up to 10, well within its legs of 32; at (25, 375) they add up to 50,
    // so the press goes to the content.
    const Case cases[] = {
        {"5 inside the right border, 100 above the bottom", {595, 300}, Handle::Right},
        {"10 inside the right border", {590, 300}, std::nullopt},
        {"bottom-left square, inside the triangle", {5, 395}, Handle::BottomLeft},
        {"bottom-left square, facing the interior", {25, 375}, std::nullopt},
        {"top edge", {300, 3}, Handle::Top},
        {"bottom edge", {300, 396}, Handle::Bottom},
        {"left edge", {2, 200}, Handle::Left},
        {"top-right corner", {598, 2}, Handle::TopRight},
        {"top-left corner", {2, 2}, Handle::TopLeft},
        {"bottom-right corner", {598, 398}, Handle::BottomRight},
        {"the middle", {300, 200}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelResizeGeometry::handleAt(c.point, panel), c.hit) << c.what;
}

TEST(PanelResizeGeometry, InAWindowCutToItsRoundedOutlineTheCornersGrabOnlyInsideItAsMuchAsAWholeTriangle)
{
    const QSizeF panel(600, 400);
    const double radius = 28;
    // Moves the point to the nearest spot at least one radius from every border. In a corner that
    // spot is the centre of the arc; elsewhere the distance cannot exceed the radius, so only the
    // cut-off corners fail.
    const auto insideOutline = [&](QPointF p) {
        const QPointF centre(
            std::clamp(p.x(), radius, panel.width() - radius), std::clamp(p.y(), radius, panel.height() - radius));
        return std::hypot(p.x() - centre.x(), p.y() - centre.y()) <= radius;
    };
    for (const Handle corner : {Handle::TopLeft, Handle::TopRight, Handle::BottomLeft, Handle::BottomRight}) {
        int grabbed = 0, whole = 0, outside = 0;
        for (int y = 0; y < panel.height(); ++y) {
            for (int x = 0; x < panel.width(); ++x) {
                // Pixel centres, so that no pixel lies exactly on a border.
                const QPointF p(x + 0.5, y + 0.5);
                // The same call without a radius gives the uncut window, the measure for the
                // rounded one.
                if (PanelResizeGeometry::handleAt(p, panel) == corner)
                    ++whole;
                if (PanelResizeGeometry::handleAt(p, panel, radius) == corner) {
                    ++grabbed;
                    if (!insideOutline(p))
                        ++outside;
                }
            }
        }
        EXPECT_EQ(outside, 0) << int(corner) << ": no grab area where a press reaches the window behind";
        // A whole triangle is 32 × 32 / 2 = 512 px; counting pixel centres is good to a few of them.
        EXPECT_NEAR(whole, 512, 20) << int(corner);
        // The arc takes 28² × (1 − π/4), about 168 px, off a corner. To keep 512 px the grab area
        // has to reach that much further inward.
        EXPECT_NEAR(grabbed, 512, 20) << int(corner) << ": the cut window's corner grabs as much";
    }

    struct Case {
        const char* what;
        QPointF point;
        std::optional<Handle> cut, whole;
    };
    // At (2, 398) the arc's centre is (28, 372), about 36.8 px away and so beyond the radius of
    // 28. At (17, 383) the border distances add up to 34: just outside the plain triangle, but
    // within the grown corner.
    const Case cases[] = {
        {"at the very corner, cut away", {2, 398}, std::nullopt, Handle::BottomLeft},
        {"17 px in along the diagonal", {17, 383}, Handle::BottomLeft, std::nullopt},
        {"the bottom edge beside the grown corner", {34, 397}, Handle::Bottom, Handle::Bottom},
        {"the bottom edge in the middle", {300, 397}, Handle::Bottom, Handle::Bottom},
        {"facing the interior", {30, 370}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelResizeGeometry::handleAt(c.point, panel, radius), c.cut) << c.what;
        EXPECT_EQ(PanelResizeGeometry::handleAt(c.point, panel), c.whole) << c.what;
    }
}

TEST(PanelResizeGeometry, MovingToASmallerScreenShrinksOnTheOverflowingAxisOnly)
{
    // The screen spans x from 1440 to 2240 and y from 0 to 600.
    const QRectF small(1440, 0, 800, 600);
    EXPECT_EQ(PanelResizeGeometry::fittedToScreen(QRectF(1500, 100, 1000, 400), small), QRectF(1440, 100, 800, 400));
    EXPECT_EQ(PanelResizeGeometry::fittedToScreen(QRectF(1500, 300, 600, 700), small), QRectF(1500, 0, 600, 600));
    // The size fits, so the frame is left alone although its bottom at 700 lies below the screen's
    // 600. Only a side longer than the screen is shortened and moved.
    EXPECT_EQ(PanelResizeGeometry::fittedToScreen(QRectF(1500, 300, 600, 400), small), QRectF(1500, 300, 600, 400));
}
