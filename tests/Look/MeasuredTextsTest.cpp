#include "Look/MeasuredTexts.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

// What a header asks over a search: its title at the width without "Clear",
// then with it, then without again, and so on; a font change in between.
TEST(MeasuredTexts, EveryAnswerIsTheTextElidedToTheWidthAskedForNow)
{
    QFont regular;
    regular.setPixelSize(13);
    QFont bold = regular;
    bold.setBold(true);
    const QString title = QStringLiteral("Application links and addresses");
    struct Ask {
        QString text;
        QFont font;
        int width;
    };
    const std::vector<Ask> asks{
        {title, regular, 120},
        {title, regular, 80},
        {title, regular, 120},
        {title, regular, 80},
        {QStringLiteral("Clear"), regular, 40},
        {title, regular, 60},
        {title, regular, 120},
        {title, regular, 80},
        {title, bold, 80},
        {title, bold, 120},
        {title, regular, 80},
        {title, regular, 400},
    };
    const MeasuredTexts texts;
    for (std::size_t n = 0; n < asks.size(); ++n) {
        const Ask& ask = asks[n];
        EXPECT_EQ(texts.elided(ask.text, ask.font, ask.width),
            QFontMetricsF(ask.font).elidedText(ask.text, Qt::ElideRight, ask.width))
            << "ask " << n;
        EXPECT_EQ(texts.advance(ask.text, ask.font), QFontMetricsF(ask.font).horizontalAdvance(ask.text)) << "ask " << n;
    }
}
