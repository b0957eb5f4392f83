/*
 * Checks the two placeholder widgets, EmptyStateView and NoResultsView, through their common
 * PlaceholderView interface. A table compares symbol, sizes, spacing, texts and mouse handling,
 * and a second test measures the laid-out geometry of EmptyStateView in a shown window.
 */
#include "Panel/Views/EmptyStateView.h"
#include "Panel/Views/NoResultsView.h"
#include "Panel/Views/SymbolButton.h"

#include <QLabel>
#include <QCoreApplication>
#include <QLayout>

#include <gtest/gtest.h>

namespace {

TEST(PlaceholderView, TextsSymbolsAndSpacing)
{
    struct Case {
        // A factory instead of a widget, so that a view is created only when its row runs and is
        // then owned by the loop's unique_ptr.
        std::function<PlaceholderView*()> make;
        QString symbol;
        int symbolSize;
        int spacing;
        QStringList texts;
        bool passesClicks;
    };
    const Case cases[] = {
        {[] { return new EmptyStateView; }, "clipboard", 48, 16, {"No Items", "Copy something to start"}, false},
        {[] { return new NoResultsView; }, "magnifyingglass", 20, 10, {"No Results"}, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<PlaceholderView> view(c.make());
        EXPECT_EQ(view->symbol()->symbol(), c.symbol);
        EXPECT_EQ(view->symbol()->pointSize(), c.symbolSize);
        EXPECT_EQ(view->layout()->spacing(), c.spacing);
        QStringList texts;
        for (QLabel* line : view->lines())
            texts << line->text();
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(view->testAttribute(Qt::WA_TransparentForMouseEvents), c.passesClicks) << c.symbol.toStdString();
    }
}

TEST(PlaceholderView, StandsCentredInItsArea)
{
    QWidget window;
    // Declared after its parent, so it is destroyed first and detaches itself; in the other order
    // the window would delete a stack object.
    EmptyStateView view(&window);
    view.resize(600, 400);
    window.show();
    QCoreApplication::processEvents();
    const QRect symbol = view.symbol()->geometry();
    const QRect last = view.lines().back()->geometry();
    // Half of the 600 pixel width, with one pixel allowed for rounding. The height check below
    // uses half of 400 in the same way, from the symbol's top to the last line's bottom.
    EXPECT_NEAR(symbol.center().x(), 300, 1);
    EXPECT_NEAR(view.lines().front()->geometry().center().x(), 300, 1);
    // The stack as a whole sits in the middle of the height.
    EXPECT_NEAR((symbol.top() + last.bottom()) / 2.0, 200, 3);
}

} // namespace
