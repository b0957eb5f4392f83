#include "Panel/Columns/PinnedSectionHeader.h"
#include "support/FakeFrameClock.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTest>

using namespace std::chrono_literals;

namespace {

void hover(PinnedSectionHeader& bar, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&bar, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&bar, &leave);
    }
}

} // namespace

TEST(PinnedSectionHeader, TheChevronFadesInUnderThePointerAndTurnsUpAsTheSectionOpens)
{
    FakeFrameClock clock;
    PinnedSectionHeader bar;
    bar.resize(200, bar.sizeHint().height());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(bar.chevronOpacity(), 0); // closed and not hovered: hidden
    EXPECT_EQ(bar.chevronTurn(), 90);

    hover(bar, true);
    clock.frameAfter(100ms);
    EXPECT_GT(bar.chevronOpacity(), 0.4);
    EXPECT_LT(bar.chevronOpacity(), 1);
    clock.frameAfter(200ms);
    EXPECT_EQ(bar.chevronOpacity(), 1);

    bar.setExpanded(true);
    clock.frameAfter(125ms);
    EXPECT_GT(bar.chevronTurn(), 0);
    EXPECT_LT(bar.chevronTurn(), 45); // ease-out: most of the turn comes first
    clock.frameAfter(200ms);
    EXPECT_EQ(bar.chevronTurn(), 0);

    hover(bar, false);
    clock.frameAfter(300ms);
    EXPECT_EQ(bar.chevronOpacity(), 1); // open, the chevron stays
}

TEST(PinnedSectionHeader, DuringAReorderTheChevronTurnsAtOnce)
{
    FakeFrameClock clock;
    PinnedSectionHeader bar;
    bar.resize(200, bar.sizeHint().height());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.setSuppressAnimation(true);
    bar.setExpanded(true);
    EXPECT_EQ(bar.chevronTurn(), 0);
}
