/*
 * Checks the parts a row is drawn from: the colours, insets and buttons RowLook chooses, the fade
 * mask, the card, the title's lines and the glyphs with their halo. Choices are checked against
 * tables of expected values. Painting and line breaking are checked against a plain reference
 * built in the test, such as a card drawn straight onto the image or a title laid out whole. Where
 * pictures blended in two steps may round differently, largestDifference allows a small step per
 * channel. Objects reused through several cases show that nothing from an earlier case lingers.
 */
#include "Panel/Rows/RowCard.h"
#include "Panel/Rows/RowContent.h"
#include "Panel/Rows/RowFadeMask.h"
#include "Panel/Rows/RowGlyphStack.h"
#include "Panel/Rows/RowLook.h"
#include "Platform/Shell/Symbols.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

using RowLook::Flags;
using RowLook::Variant;

namespace {

// Selected, but with isKeyboardNavigating left alone, which is what lets the hover buttons show.
// The glyph test sets that flag on top to get the keyboard case, where they stay away.
Flags hovered(bool pinned)
{
    Flags flags;
    flags.isKeyboardSelected = true;
    flags.pinned = pinned;
    return flags;
}

} // namespace

TEST(RowLook, CardsPerVariantAndSelection)
{
    const QColor primary(Qt::black);
    Flags selected;
    selected.isKeyboardSelected = true;
    selected.isKeyboardNavigating = true;
    Flags swiped;
    swiped.isSwipedOpen = true;
    struct Case {
        Variant variant;
        Flags flags;
        bool dark;
        int fillAlpha; // of 255
        int borderAlpha; // -1: no border
    };
    const Case cases[] = {
        {Variant::code, {}, false, 26, 57},
        {Variant::code, {}, true, 26, 38},
        {Variant::code, selected, false, 10, 57},
        {Variant::link, {}, false, 0, -1},
        {Variant::link, selected, false, 13, -1},
        {Variant::other, swiped, true, 13, -1},
    };
    for (const Case& c : cases) {
        const auto card = RowLook::card(c.variant, c.flags, primary, c.dark);
        // A fraction of 255 may round either way, as a tenth is 25.5, so one step is allowed.
        EXPECT_NEAR(card.fill.alpha(), c.fillAlpha, 1) << int(c.variant);
        EXPECT_EQ(card.border.has_value(), c.borderAlpha >= 0);
        // The check above does not stop the test when it fails, so a missing border must not be
        // read here.
        if (card.border) {
            EXPECT_NEAR(card.border->alpha(), c.borderAlpha, 1);
        }
    }
    // The unselected code card is black in the dark appearance, white in the light.
    EXPECT_EQ(RowLook::card(Variant::code, {}, primary, true).fill.rgb(), QColor(Qt::black).rgb());
    // QColor::rgb() gives the colour as opaque, so the translucent fill compares equal to plain
    // white or black.
    EXPECT_EQ(RowLook::card(Variant::code, {}, primary, false).fill.rgb(), QColor(Qt::white).rgb());
}

TEST(RowLook, GlyphsFollowPinHoverAndKeyboard)
{
    // The same selection as in the hovered case; the navigating flag alone takes the delete button
    // away.
    Flags keyboard = hovered(false);
    keyboard.isKeyboardNavigating = true;
    Flags swiping = hovered(true);
    swiping.isSwiping = true;
    struct Case {
        const char* name;
        Flags flags;
        bool pin, menu, del;
    };
    const Case cases[] = {
        {"plain", {}, false, false, false},
        {"hovered", hovered(false), false, false, true},
        {"keyboard", keyboard, false, false, false},
        {"pinned",
            [] {
                Flags f;
                f.pinned = true;
                return f;
            }(),
            true, false, false},
        {"pinned hovered", hovered(true), true, true, false},
        {"pinned swiping", swiping, true, false, false},
    };
    for (const Case& c : cases) {
        // The menu button is the caller's choice, passed in as the second argument. An unpinned
        // hovered row gets false here and shows the delete button instead.
        const bool showMenu = c.flags.pinned && c.flags.hoverActionsShown();
        const auto glyphs = RowLook::glyphs(c.flags, showMenu);
        EXPECT_EQ(glyphs.pin, c.pin) << c.name;
        EXPECT_EQ(glyphs.menuButton, c.menu) << c.name;
        EXPECT_EQ(glyphs.deleteButton, c.del) << c.name;
    }
    // The pin sits to the leading side of the menu button, 6 from the trailing edge.
    const RowGlyphStack stack{RowLook::glyphs(hovered(true), true)};
    // QRectF::right() is left plus width, without the one less that QRect has, so the edge lies at
    // 300 - 6 = 294.
    EXPECT_DOUBLE_EQ(stack.menuButtonRect(300).right(), 294);
    EXPECT_DOUBLE_EQ(stack.pinRect(300).right(), stack.menuButtonRect(300).left() - 4);
    EXPECT_EQ(RowLook::glyphHalo(true), QColor(Qt::black));
    EXPECT_EQ(RowLook::glyphHalo(false), QColor(Qt::white));
}

TEST(RowLook, ContentInsetsPerVariantSizeAndLabel)
{
    struct Case {
        Variant variant;
        bool compact, label;
        qreal fontSize;
        // In the order left, top, right, bottom. A label in the roomy form takes 2 off the top
        // alone, turning 8, 8, 8, 8 into 8, 6, 8, 8.
        QMarginsF expected;
    };
    const Case cases[] = {
        {Variant::other, false, false, 13, {8, 8, 8, 8}},
        {Variant::other, false, true, 13, {8, 6, 8, 8}},
        {Variant::other, true, false, 10, {2, 2, 2, 2}},
        {Variant::other, false, true, 10, {5, 3, 5, 5}},
        {Variant::code, false, false, 13, {12, 8, 12, 8}},
        {Variant::code, true, true, 11, {4, 2, 4, 2}},
        {Variant::link, false, false, 16, {8, 8, 8, 8}},
    };
    // The roomy margins shrink with the text but do not grow past their full size: 8 at size 13, 5
    // at size 10, still 8 at size 16. In the compact code case the label takes nothing off the
    // top.
    for (const Case& c : cases)
        EXPECT_EQ(RowLook::contentInsets(c.variant, c.compact, c.label, c.fontSize), c.expected)
            << int(c.variant) << c.compact << c.label << c.fontSize;
    EXPECT_DOUBLE_EQ(RowLook::previewSpacing(false, 10), 9);
    EXPECT_DOUBLE_EQ(RowLook::previewSpacing(true, 10), 5);
    // The three results match a third of the size rounded down: 12 gives 4, 8 gives 2 (from 2.67)
    // and 16 gives 5 (from 5.33).
    EXPECT_DOUBLE_EQ(RowLook::labelChipBottomInset(12), 4);
    EXPECT_DOUBLE_EQ(RowLook::labelChipBottomInset(8), 2);
    EXPECT_DOUBLE_EQ(RowLook::labelChipBottomInset(16), 5);
}

TEST(RowFadeMask, HidesTheContentUnderTheGlyphsAndTheBadge)
{
    // Starts from an opaque picture, so the alpha left at a point tells how much of the content
    // the mask keeps there: 255 is untouched, near 0 is hidden.
    const auto alphaAt = [](const RowFadeMask& mask, QPoint point) {
        QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        mask.apply(image);
        return qAlpha(image.pixel(point));
    };
    RowFadeMask none;
    EXPECT_TRUE(none.isEmpty());
    RowFadeMask pin;
    pin.trailingReserve = 40;
    pin.pinned = true;
    // The picture is 200 wide, so x 198 lies at the trailing edge, while x 100 is far beyond the
    // reserve of 40.
    EXPECT_LT(alphaAt(pin, {198, 1}), 10) << "gone at the corner";
    EXPECT_EQ(alphaAt(pin, {100, 30}), 255) << "untouched away from it";
    RowFadeMask badge;
    badge.badgeFadeWidth = 48;
    badge.badgeFadeOpacity = 0;
    EXPECT_TRUE(badge.isEmpty()) << "a badge fade at opacity 0 hides nothing";
    badge.badgeFadeOpacity = 1;
    // A fade 48 wide begins at 200 - 48 = 152, so x 150 lies just outside it and has to keep its
    // full alpha.
    EXPECT_LT(alphaAt(badge, {198, 55}), 10);
    EXPECT_EQ(alphaAt(badge, {150, 55}), 255);
}

namespace {

// The largest difference of one channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    // The loops follow the first picture's size, so the second has to be at least as large.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

} // namespace

// The edge's corners are drawn in short antialiased strokes that meet on a
// few pixels; blended once into the picture and once onto the row, those
// pixels may round one step apart from strokes blended onto the row directly.
TEST(RowCard, TheCardCopiedFromItsPictureIsTheCardDrawnDirectly)
{
    struct Case {
        // In logical units; the picture gets this size times dpr in pixels.
        QSize size;
        qreal radius;
        QColor fill;
        std::optional<QColor> border;
        qreal dpr;
    };
    const Case cases[] = {
        {{300, 52}, 10, QColor(0, 0, 0, 26), QColor(0, 0, 0, 57), 1},
        {{300, 52}, 10, QColor(255, 255, 255, 13), std::nullopt, 1},
        {{241, 130}, 6, QColor(20, 30, 40, 10), QColor(20, 30, 40, 38), 2},
        {{180, 37}, 10, QColor(0, 0, 0, 26), QColor(200, 0, 0, 57), 1.5},
        // One card after another, each with one thing changed.
        {{180, 37}, 10, QColor(0, 0, 0, 26), QColor(200, 0, 0, 57), 1},
        {{180, 37}, 6, QColor(0, 0, 0, 26), QColor(200, 0, 0, 57), 1},
        {{180, 38}, 6, QColor(0, 0, 0, 26), QColor(200, 0, 0, 57), 1},
        {{181, 38}, 6, QColor(0, 0, 0, 26), QColor(200, 0, 0, 57), 1},
        {{181, 38}, 6, QColor(0, 0, 0, 40), QColor(0, 200, 0, 57), 1},
    };
    // One card for all, as a row keeps its card through its changes.
    RowCard card;
    // The order of the cases matters, since the card still holds what it drew for the case before.
    // From the fourth on, neighbours differ in scale, radius, height, width and then colours, so a
    // picture kept although one of these changed would show up as a difference.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " at " << c.dpr);
        const auto blank = [&] {
            // A fractional size is rounded: 180 by 37 at 1.5 is 270 by 55.5, which becomes 270 by
            // 56 pixels.
            QImage image((QSizeF(c.size) * c.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.dpr);
            // Coloured and partly transparent, so that a wrong blend shows in the colour channels
            // as well as in the alpha.
            image.fill(QColor(90, 120, 150, 200));
            return image;
        };
        QImage direct = blank();
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(c.size)), c.radius, c.radius);
            painter.fillPath(path, c.fill);
            if (c.border) {
                painter.setPen(QPen(*c.border, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
                // A pen 1 wide reaches half to each side of its path. Moving the path in by 0.5
                // and taking 0.5 off the radius puts the stroke's outer edge on the card's own
                // outline: a radius of 10 is drawn at 9.5.
                painter.drawRoundedRect(
                    QRectF(QPointF(0, 0), QSizeF(c.size)).adjusted(0.5, 0.5, -0.5, -0.5), c.radius - 0.5, c.radius - 0.5);
            }
        }
        // Twice: the second copy comes from the cached pictures.
        for (int pass = 0; pass < 2; ++pass) {
            QImage copied = blank();
            QPainter painter(&copied);
            // This painter has no antialiasing set, unlike the direct one, so smooth corners have
            // to come from the card itself. The fill goes first, as in the direct drawing, because
            // the translucent border blends over it.
            card.paintFill(painter, c.size, c.radius, c.fill);
            if (c.border)
                card.paintBorder(painter, c.size, c.radius, *c.border);
            // The picture is read while the painter is still in scope, so the painting has to be
            // ended by hand.
            painter.end();
            EXPECT_LE(largestDifference(copied, direct), 1) << "pass " << pass;
        }
    }
}

// The title's lines as laying out and eliding the whole title gives them.
QStringList wholeTitleLines(const QString& title, const QFont& font, qreal width, int maxLines)
{
    QTextLayout layout(title, font);
    layout.beginLayout();
    QStringList lines;
    qsizetype consumed = 0;
    // Wraps one line fewer than the maximum; what remains goes into the last line, cut in its
    // middle. With a maximum of 1 nothing is wrapped and the whole title is elided.
    while (lines.size() < maxLines - 1) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides where the line breaks, so it has to be set before the line's start and
        // length are read.
        line.setLineWidth(width);
        lines.append(title.mid(line.textStart(), line.textLength()).trimmed());
        // Counts the untrimmed length, so the space at the break is used up and does not open the
        // next line.
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    const QString rest = title.mid(consumed);
    // A title that fits the wrapped lines adds nothing here. If no line was made, one is added
    // even for an empty title, so the result holds at least one entry.
    if (!rest.isEmpty() || lines.isEmpty())
        lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideMiddle, width));
    return lines;
}

TEST(RowContent, ALongTitleShowsTheLinesTheWholeTitleGives)
{
    const QString prose = QStringLiteral("The meeting moved to Thursday afternoon; please bring the figures for the "
                                         "third quarter and the notes from the careful review of last month's shipments. ");
    // Titles on which a shortcut through part of the text could go wrong. Runs of narrow and wide
    // letters, in both orders, defeat a fixed guess at how many characters fill a width. The emoji
    // takes two QChars that must not be parted, and the Arabic runs from right to left. The
    // closing dots matter because eliding in the middle keeps the end of the title in view.
    const QString cases[] = {
        QStringLiteral("A short title"),
        prose.repeated(3),
        // One word longer than every line, then words.
        QStringLiteral("https://example.org/").append(QString(300, u'x')) + u' ' + prose,
        QString(400, u'i') + u' ' + QString(400, u'W'),
        QString(400, u'W') + u' ' + QString(400, u'i'),
        QStringLiteral("Grüße aus Köln \U0001F600 \u0645\u0631\u062D\u0628\u0627 ").repeated(12),
        prose.repeated(3) + QString(200, u'.'),
    };
    for (const QString& title : cases) {
        for (const bool compact : {false, true}) {
            for (const qreal width : {40.0, 137.0, 300.0}) {
                SCOPED_TRACE(testing::Message() << title.left(20).toStdString() << "… (" << title.size()
                                                << " characters), compact " << compact << ", width " << width);
                RowContent content;
                content.title = title;
                content.fontSize = 13;
                content.compact = compact;
                // The reference takes its font from the content itself, so both sides measure the
                // same letters. A compact row has one line, another row two.
                EXPECT_EQ(content.titleLines(width), wholeTitleLines(title, content.textFont(13), width, compact ? 1 : 2));
            }
        }
    }
}

TEST(RowContent, TheTitleIsLaidOutAgainWhenWhatItDependsOnChanges)
{
    const QString shortTitle = QStringLiteral("A short title");
    const QString longTitle = QStringLiteral("A title long enough to need a second line in a narrow row, and then some "
                                             "more words so that the second line is cut in its middle");
    struct Shown {
        QString title;
        qreal fontSize;
        bool compact;
        qreal width;
    };
    const auto made = [](const Shown& shown) {
        RowContent content;
        content.title = shown.title;
        content.fontSize = shown.fontSize;
        content.compact = shown.compact;
        return content;
    };
    // One content changed step by step measures as one made afresh for each step.
    const Shown steps[] = {
        {shortTitle, 20, false, 300},
        {longTitle, 20, false, 300},
        {longTitle, 20, true, 300},
        {longTitle, 20, false, 300},
        {longTitle, 13, false, 300},
        {longTitle, 20, false, 2000},
    };
    RowContent reused;
    // Each step changes something the height may depend on, so a layout kept from the step before
    // would give its old height. The third and fourth steps switch the compact form on and back
    // off, and the last widens the row until the long title has room.
    for (const Shown& step : steps) {
        SCOPED_TRACE(testing::Message() << step.title.size() << " characters at " << step.fontSize << ", compact "
                                        << step.compact << ", " << step.width);
        reused.title = step.title;
        reused.fontSize = step.fontSize;
        reused.compact = step.compact;
        EXPECT_EQ(reused.height(step.width), made(step).height(step.width));
    }
    // Makes sure the steps differ in height at all; with equal heights the loop would pass for a
    // stale layout too.
    EXPECT_GT(made(steps[1]).height(300), made(steps[0]).height(300)) << "the long title takes a second line";
}

TEST(RowGlyphStack, AGlyphWithItsHaloPaintsAsItsFiveCopiesWouldAtAnyScaleAndPlace)
{
    // The glyphs as five copies each: four in the halo's colour, 0.75 to each side, the glyph over them.
    const auto byCopies = [](QPainter& painter, const QRectF& rect, const QString& symbol, int size, const QColor& color,
                              const QColor& halo) {
        const qreal ratio = painter.device()->devicePixelRatioF();
        // Centres the glyph on the rectangle: a size of 12 starts 6 to the left of the centre and
        // 6 above it.
        const QPointF origin(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0);
        for (const QPointF offset : {QPointF(-0.75, 0), QPointF(0.75, 0), QPointF(0, -0.75), QPointF(0, 0.75)})
            painter.drawPixmap(origin + offset, Symbols::pixmap(symbol, size, halo, ratio));
        painter.drawPixmap(origin, Symbols::pixmap(symbol, size, color, ratio));
    };
    const QColor glyph(60, 60, 60);
    const QColor halo = RowLook::glyphHalo(false);
    const qreal width = 120;
    struct Case {
        qreal ratio;
        QPointF shift;
        bool hovered;
    };
    // The ratios and shifts put the glyphs on and between device pixels: a shift of 0.25 at a
    // ratio of 2 is half a pixel, as is 0.4 at 1.25, while 3 and 7 at a ratio of 1 are whole ones.
    for (const Case& c : {Case{1, {0, 0}, false}, Case{1, {3, 7}, true}, Case{2, {0, 0}, true}, Case{2, {0.25, 0.5}, false},
             Case{1.5, {1, 1}, true}, Case{1.25, {0.4, 0}, false}}) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " shifted " << c.shift.x() << ", " << c.shift.y());
        // The flags are those of a pinned, hovered row throughout; the case's own value decides
        // just whether the menu button joins the pin.
        const RowGlyphStack stack{RowLook::glyphs(hovered(true), c.hovered)};
        QImage cached(QSize(160, 40) * c.ratio, QImage::Format_ARGB32_Premultiplied);
        cached.setDevicePixelRatio(c.ratio);
        cached.fill(Qt::transparent);
        // Copied while still blank, so both pictures share size, ratio and clear pixels before
        // anything is drawn.
        QImage copies = cached;
        {
            QPainter painter(&cached);
            painter.translate(c.shift);
            stack.paint(painter, width, glyph, halo);
        }
        {
            QPainter painter(&copies);
            painter.translate(c.shift);
            byCopies(painter, stack.pinRect(width), QStringLiteral("pin.fill"), int(RowGlyphStack::pinSize), glyph, halo);
            if (c.hovered)
                byCopies(painter, stack.menuButtonRect(width), QStringLiteral("ellipsis"), 12, glyph, halo);
        }
        // Two blank pictures would also agree, so first make sure that the reference drew
        // something.
        ASSERT_NE(copies, [&] {
            QImage blank = copies;
            blank.fill(Qt::transparent);
            return blank;
        }()) << "glyphs drawn";
        EXPECT_LE(largestDifference(cached, copies), 2) << "only the rounding of blending the copies first differs";
    }
}
