/*
 * Renders symbols by name through Symbols::pixmap() and inspects the resulting pixels, sizes and
 * cache keys. A name has to be known to isKnown() before its picture is examined, and an unknown
 * one yields a null pixmap. Repeated requests must share one cached picture for the same name,
 * size, colour and ratio.
 */
#include "Platform/Shell/Symbols.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(Symbols, EverySymbolOfTheViewsIsDrawnInTheAskedColour)
{
    // A name newly used by a view belongs in this list, or its drawing goes unchecked.
    const char* names[] = {"pin.fill", "pin", "pin.slash", "pin.slash.fill", "xmark", "xmark.circle.fill",
        "checkmark.circle.fill", "arrow.down.circle.fill", "square.grid.2x2", "list.bullet",
        "chevron.left.forwardslash.chevron.right", "text.alignleft", "music.note", "trash", "trash.fill",
        "rectangle.leftthird.inset.filled", "magnifyingglass", "keyboard", "cursorarrow", "clock", "safari", "power",
        "play.fill", "nosign", "link", "line.3.horizontal", "gearshape", "ellipsis", "ellipsis.circle", "doc", "doc.fill",
        "doc.on.clipboard", "clipboard", "chevron.up", "on.my.ipad"};
    const QColor red(200, 20, 20);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Symbols::isKnown(QString::fromLatin1(name)));
        const QImage image = Symbols::pixmap(QString::fromLatin1(name), 16, red, 2).toImage();
        // Size 16 at ratio 2 is 32 by 32 pixels, the grid that the ink count below is measured on.
        ASSERT_EQ(image.size(), QSize(32, 32));
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() < 128)
                    continue; // antialiased edges carry rounded colour
                ++inked;
                // The tolerance of 3 absorbs rounding in pixels that are not fully opaque.
                EXPECT_NEAR(pixel.red(), red.red(), 3);
                EXPECT_NEAR(pixel.green(), red.green(), 3);
                EXPECT_NEAR(pixel.blue(), red.blue(), 3);
            }
        }
        // More than 20 of the 1024 pixels must be inked, so a known name with a blank drawing
        // fails.
        EXPECT_GT(inked, 20) << "the symbol draws something";
    }
}

TEST(Symbols, AnUnknownNameGivesNothing)
{
    EXPECT_FALSE(Symbols::isKnown(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(Symbols::pixmap(QStringLiteral("no.such.symbol"), 16, Qt::black).isNull());
}

TEST(Symbols, ASymbolIsRenderedOncePerSizeColourAndScale)
{
    const QString name = QStringLiteral("square.grid.2x2");
    const QPixmap first = Symbols::pixmap(name, 14, Qt::darkGray, 1);
    // Equal cache keys mean the same pixmap data, not merely two drawings that look alike.
    EXPECT_EQ(Symbols::pixmap(name, 14, Qt::darkGray, 1).cacheKey(), first.cacheKey()) << "the same picture again";
    // Each of these differs from the first in just one thing: size, colour or ratio. A cache key
    // that left one out would return the first picture.
    for (const QPixmap& other : {Symbols::pixmap(name, 16, Qt::darkGray, 1), Symbols::pixmap(name, 14, Qt::red, 1),
             Symbols::pixmap(name, 14, Qt::darkGray, 2)})
        EXPECT_NE(other.cacheKey(), first.cacheKey());
    EXPECT_EQ(Symbols::pixmap(name, 14, Qt::darkGray, 2).size(), QSize(28, 28));
}
