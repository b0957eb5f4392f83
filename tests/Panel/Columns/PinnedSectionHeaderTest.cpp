/*
 * Drives a real header widget through hovering, opening, searching and font changes, then checks
 * the chevron, the painted picture and the size hint. Where animation matters, a fake frame clock
 * delivers frames at chosen moments, so values halfway through a fade or turn can be read without
 * waiting. Pointer movement is imitated by events sent straight to the bar.
 */
#include "Panel/Columns/PinnedSectionHeader.h"
#include "support/FakeFrameClock.h"
#include "support/PaintCounter.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QImage>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// sendEvent delivers before it returns, so the bar has handled the change when this function ends,
// wherever the real pointer is.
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
    // After 100 ms the fade has passed 0.4 but is not done; the next frame, 300 ms in all, finds
    // it complete.
    clock.frameAfter(100ms);
    EXPECT_GT(bar.chevronOpacity(), 0.4);
    EXPECT_LT(bar.chevronOpacity(), 1);
    clock.frameAfter(200ms);
    EXPECT_EQ(bar.chevronOpacity(), 1);

    bar.setExpanded(true);
    // The turn runs from 90 down to 0, so a linear one would pass 45 at its halfway point. The
    // frame 325 ms after the start finds it finished.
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
    // No frame has been delivered since setExpanded, so the end value must already be in place.
    EXPECT_EQ(bar.chevronTurn(), 0);
}

TEST(PinnedSectionHeader, TheSearchStartingOrEndingRepaintsTheBarOnlyUnderThePointer)
{
    FakeFrameClock clock;
    PinnedSectionHeader bar;
    bar.setAutoFillBackground(true);
    bar.resize(200, bar.sizeHint().height());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    PaintCounter paints;
    bar.installEventFilter(&paints);
    for (const bool hovered : {false, true}) {
        SCOPED_TRACE(hovered ? "hovered" : "not hovered");
        hover(bar, hovered);
        clock.frameAfter(300ms);
        for (const bool searching : {true, false}) {
            // Repaints still waiting from the hover or the previous round are handled first, or
            // they would be counted as caused by setSearching.
            QCoreApplication::processEvents();
            // Grabbing renders the bar and so raises the count, which is why the count is reset
            // after it.
            const QImage shown = bar.grab().toImage();
            paints.count = 0;
            bar.setSearching(searching);
            QCoreApplication::processEvents();
            // This must be read before the second grab, which paints the bar again.
            const bool repainted = paints.count > 0;
            const bool changed = bar.grab().toImage() != shown;
            EXPECT_EQ(changed, hovered) << "the hover highlight goes while searching";
            EXPECT_EQ(repainted, changed);
        }
    }
}

TEST(PinnedSectionHeader, TheBarsHeightFollowsItsFont)
{
    PinnedSectionHeader bar;
    const QFont original = bar.font();
    const int height = bar.sizeHint().height();
    // A family whose label is of another height than the default one's.
    const auto heightWith = [](const QFont& font) {
        // The expected height comes from a new header that is given its font before it is first
        // asked for a size, so no height from an earlier font can be mixed in.
        PinnedSectionHeader made;
        made.setFont(font);
        return made.sizeHint().height();
    };
    QFont other;
    for (const char* family : {"Z003", "URW Bookman", "Nimbus Mono PS", "DejaVu Serif", "C059"}) {
        other = QFont(QString::fromLatin1(family));
        if (heightWith(other) != height)
            break;
    }
    const int otherHeight = heightWith(other);
    // When no family differs, the loop ends with the last one tried. Stopping here keeps the
    // checks below from passing without having tested a change.
    ASSERT_NE(otherHeight, height) << "no font of another height here";

    bar.setFont(other);
    EXPECT_EQ(bar.sizeHint().height(), otherHeight);
    bar.setFont(original);
    EXPECT_EQ(bar.sizeHint().height(), height);
}
