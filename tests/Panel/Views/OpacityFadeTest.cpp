/*
 * Shows and removes a child widget through OpacityFade, first without animation and then with it.
 * The plain way finishes within the call. The animated one works through a temporary opacity
 * effect and needs the event loop to run before it ends.
 */
#include "Panel/Views/OpacityFade.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(OpacityFade, FadesInAndOutOrChangesAtOnce)
{
    QWidget host;
    host.show();

    // QPointer turns null once its widget is deleted, which is how the test sees the removal.
    QPointer<QWidget> still = new QWidget(&host);
    still->hide();
    OpacityFade::fadeIn(still, false);
    EXPECT_TRUE(still->isVisible());
    EXPECT_EQ(still->graphicsEffect(), nullptr);
    OpacityFade::fadeOutAndDelete(still, false);
    EXPECT_TRUE(still.isNull()); // gone at once on battery

    QPointer<QWidget> fading = new QWidget(&host);
    fading->hide();
    OpacityFade::fadeIn(fading, true);
    EXPECT_TRUE(fading->isVisible());
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(fading->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(effect->opacity(), 0.5);
    QTRY_COMPARE(fading->graphicsEffect(), nullptr); // fully shown, drawn plainly again

    OpacityFade::fadeOutAndDelete(fading, true);
    ASSERT_FALSE(fading.isNull()); // still fading
    // A widget on its way out no longer takes clicks.
    EXPECT_TRUE(fading->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTRY_VERIFY(fading.isNull());
}

} // namespace
