/*
 * Builds update banners in a bare window and checks their parts, geometry and clicks. Host hands
 * the banner three callbacks, for dismissing, installing and asking about battery power, and
 * records the calls or supplies the answers. The tests then compare widget frames in the banner's
 * own coordinates, or click and read the records. Nothing lays the window out, so Host sizes the
 * banner once and later growth has to come from the banner itself.
 */
#include "Panel/Views/PanelBannerView.h"

#include "Panel/Views/SymbolButton.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The callbacks hold this Host's address and read its flags when called, so a test may set
// canInstall or onBattery after construction. The banner is a child of window and is deleted with
// it.
struct Host {
    QWidget window;
    PanelBannerView* banner = nullptr;
    QList<bool> dismissals;
    int installs = 0;
    bool canInstall = false;
    bool onBattery = false;

    Host(BannerType type, int width, double fontSize = 13)
    {
        banner = new PanelBannerView(type,
            PanelBannerView::Actions{
                [this](bool animated) { dismissals << animated; },
                [this] {
                    ++installs;
                    // The result tells the banner whether the install went ahead: true dismisses
                    // it, false makes it show the hint on updating by hand.
                    return canInstall;
                },
                [this] { return onBattery; },
            },
            fontSize, &window);
        // Placed by hand: a layout on a top-level window would push size
        // hints to the platform window, which the offscreen platform rejects.
        window.resize(width, 200);
        banner->setGeometry(0, 0, width, banner->heightForWidth(width));
        window.show();
        QCoreApplication::processEvents();
    }
};

TEST(PanelBannerView, WhichBannerShows)
{
    // A ready update wins over a success notice when both apply.
    EXPECT_EQ(bannerFor(true, true), BannerChoice::updateReady);
    EXPECT_EQ(bannerFor(true, false), BannerChoice::updateReady);
    EXPECT_EQ(bannerFor(false, true), BannerChoice::updateSuccess);
    EXPECT_EQ(bannerFor(false, false), BannerChoice::none);
}

TEST(PanelBannerView, FormsOfEachBanner)
{
    struct FormCase {
        BannerType type;
        QString symbol;
        QString message;
        bool hasButton;
        bool hasClose;
    };
    const FormCase cases[] = {
        {BannerType::updateSuccess, "sparkles", "Successfully updated to the latest version", false, true},
        {BannerType::updateReady, "arrow.down.circle.fill", "A new version of Stovary is ready", true, false},
    };
    for (const FormCase& c : cases) {
        Host host(c.type, 600);
        EXPECT_EQ(host.banner->icon()->symbol(), c.symbol);
        EXPECT_EQ(host.banner->message()->text(), c.message);
        // A missing part is a null pointer, not a hidden widget, so the pointer is tested before
        // its text is read.
        EXPECT_EQ(host.banner->actionButton() != nullptr, c.hasButton);
        EXPECT_EQ(host.banner->closeButton() != nullptr, c.hasClose);
        if (c.hasButton) {
            EXPECT_EQ(host.banner->actionButton()->text(), QStringLiteral("Restart to Update"));
        }
        if (c.hasClose) {
            EXPECT_EQ(host.banner->closeButton()->symbol(), QStringLiteral("xmark"));
        }
    }
}

TEST(PanelBannerView, WideReadyBannerIsOneRowWithTheButtonAtTheTrailingEdge)
{
    Host host(BannerType::updateReady, 700);
    EXPECT_FALSE(host.banner->isTwoRowForm());
    const QRect message = host.banner->message()->geometry();
    const QRect button = host.banner->actionButton()->geometry();
    // QRect::right() is the last pixel inside, hence the + 1. At a width of 700 the button's edge
    // has to be at 682.
    EXPECT_EQ(button.right() + 1, host.banner->width() - 18); // 9 margin + 9 padding
    EXPECT_GE(button.left() - (message.right() + 1), 8);
    EXPECT_NEAR(button.center().y(), message.center().y(), 1);
}

TEST(PanelBannerView, NarrowReadyBannerPutsTheButtonUnderTheMessage)
{
    Host host(BannerType::updateReady, 240);
    EXPECT_TRUE(host.banner->isTwoRowForm());
    const QRect icon = host.banner->icon()->geometry();
    const QRect message = host.banner->message()->geometry();
    const QRect button = host.banner->actionButton()->geometry();
    EXPECT_EQ(button.left(), message.left()); // lined up with the text, past the icon
    EXPECT_GT(button.left(), icon.right());
    // bottom() + 1 is the first row of pixels below the message; the button starts 4 pixels under
    // that, and the banner ends 6 pixels below the button.
    EXPECT_EQ(button.top(), message.bottom() + 1 + 4);
    EXPECT_GT(message.height(), host.banner->message()->fontMetrics().height()); // wrapped
    EXPECT_EQ(host.banner->height(), button.bottom() + 1 + 6);
}

TEST(PanelBannerView, SizesFollowTheFontSize)
{
    for (double size : {13.0, 16.0}) {
        Host host(BannerType::updateReady, 600, size);
        // At 13 the icon and message get 12 and the button 11; at 16 they get 15, 15 and 14.
        EXPECT_EQ(host.banner->icon()->pointSize(), size - 1);
        EXPECT_EQ(host.banner->message()->font().pixelSize(), size - 1);
        EXPECT_EQ(host.banner->actionButton()->font().pixelSize(), size - 2);
    }
    Host success(BannerType::updateSuccess, 600, 13);
    // Set after construction, so the new size has to reach widgets that already exist.
    success.banner->setFontSize(16);
    EXPECT_EQ(success.banner->message()->font().pixelSize(), 15);
    EXPECT_EQ(success.banner->closeButton()->pointSize(), 9); // fixed whatever the font size
}

TEST(PanelBannerView, SuccessBannerClosesByButtonOrClickFadingUnlessOnBattery)
{
    Host host(BannerType::updateSuccess, 600);
    host.banner->closeButton()->click();
    QTest::mouseClick(host.banner, Qt::LeftButton, Qt::NoModifier, QPoint(30, host.banner->height() / 2));
    host.onBattery = true;
    host.banner->closeButton()->click();
    // One entry per dismissal, in order: the button and the click on the banner fade, and the
    // button on battery does not. Power is asked for at the time of the click, as onBattery
    // changes in between.
    EXPECT_EQ(host.dismissals, (QList<bool>{true, true, false}));
}

TEST(PanelBannerView, ReadyBannerIgnoresClicksOutsideItsButton)
{
    Host host(BannerType::updateReady, 600);
    QTest::mouseClick(host.banner, Qt::LeftButton, Qt::NoModifier, QPoint(30, host.banner->height() / 2));
    EXPECT_TRUE(host.dismissals.isEmpty());
    EXPECT_EQ(host.installs, 0);
}

TEST(PanelBannerView, RestartInstallsThroughTheActionOrSaysHowToUpdate)
{
    Host installing(BannerType::updateReady, 600);
    installing.canInstall = true;
    installing.banner->actionButton()->click();
    EXPECT_EQ(installing.installs, 1);
    EXPECT_EQ(installing.dismissals.size(), 1);
    EXPECT_TRUE(installing.banner->hint()->isHidden());

    Host manual(BannerType::updateReady, 600);
    // Taken before the click, because the hint appears below the button and makes the banner
    // taller.
    const int before = manual.banner->height();
    manual.banner->actionButton()->click();
    EXPECT_EQ(manual.installs, 1);
    EXPECT_FALSE(manual.banner->hint()->isHidden());
    EXPECT_EQ(manual.banner->hint()->text(), manualUpdateHint());
    EXPECT_GT(manual.banner->height(), before);
    EXPECT_TRUE(manual.banner->hint()->geometry().top() >= manual.banner->actionButton()->geometry().bottom());
}

} // namespace
