// Run on a screen scaled by two (QT_SCALE_FACTOR=2, set by CMake).
#include "Platform/Shell/Symbols.h"

#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

TEST(SymbolsOnAScaledScreen, APixmapHasTheAskedRatioNotTheScreens)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2);
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap pixmap = Symbols::pixmap(QStringLiteral("pin.fill"), 16, Qt::red, ratio);
        // The size is in physical pixels: 16 at ratio 3 gives 48 by 48, even though the screen's
        // own ratio is 2. The device-independent size stays 16 by 16.
        EXPECT_EQ(pixmap.size(), QSize(16, 16) * ratio);
        EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(16, 16));
    }
}
