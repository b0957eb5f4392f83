/*
 * Exercises the scrolling body of a column: it turns a content of item slots into views through a
 * factory, places them below an optional pinned section, and keeps, rebinds, pools or deletes them
 * when the next content comes. Views of fixed height make positions plain sums, 10 of padding plus
 * 40 a row, and counters on making, measuring, showing and painting tell what a change cost. Work
 * off screen is spread over later turns, so some tests wait on the event loop and others step a
 * fake clock. Searches get their own tests, because views of items they filter out wait in a pool
 * until the search ends.
 */
#include "Model/ClipboardItem.h"
#include "Panel/Columns/ColumnScrollBody.h"
#include "support/FakeClock.h"
#include "support/FakeFrameClock.h"
#include "support/FakeScreens.h"
#include "support/PaintCounter.h"

#include "Model/AppSettings.h"
#include "Platform/Core/UserDefaults.h"
#include "support/TempDir.h"
#include "support/TestPanelServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// A view of fixed height that knows its item.
class FixedView : public QWidget {
public:
    // The id lets a test see which item a view stands for after a rebinder changed it.
    FixedView(QUuid id, int height, QWidget* parent)
        : QWidget(parent)
        , id(id)
        , height_(height)
    {
    }
    QSize sizeHint() const override
    {
        // A layout asks for the size hint to measure a view, so this count tells whether the body
        // laid its views out again. It is mutable because sizeHint is const.
        ++measured;
        return {100, height_};
    }
    void setHeight(int height)
    {
        height_ = height;
        // This posts a layout request to the parent instead of laying out at once, so tests send
        // the posted events before they look at positions.
        updateGeometry();
    }
    QUuid id;
    mutable int measured = 0;

private:
    // Fixed until setHeight changes it, whatever width the view is given.
    int height_;
};

// Places count from 0 in each call, so two groups made separately both start at 0. A test that
// needs running places across groups has to set them itself.
std::vector<ColumnItemSlot> makeSlots(int count, ColumnItemSlot::Role role, bool pinned = false)
{
    std::vector<ColumnItemSlot> made;
    for (int i = 0; i < count; ++i)
        made.push_back({ClipboardItem::create(ClipboardItemType::text), i, pinned, role});
    return made;
}

// Whether a view shows in its parent: shown, and inside it.
bool inSight(const QWidget& view)
{
    // A waiting view may still be shown but stand outside its parent, so both conditions are
    // needed. Asking for visibility relative to the parent keeps the answer independent of whether
    // the window is shown.
    return view.isVisibleTo(view.parentWidget()) && view.geometry().intersects(view.parentWidget()->rect());
}

// A view out of use is out of sight at once and deleted in a later turn.
bool goesAway(const QPointer<QWidget>& view)
{
    // The first half is judged at the moment of the call and fails without waiting if the view can
    // still be seen. Then the event loop runs until the view is deleted. A view that is gone
    // already passes.
    return (!view || !inSight(*view)) && QTest::qWaitFor([&] { return view.isNull(); });
}

// Counts the paints of a widget and of everything in it, and those of the widget itself.
class SubtreePaintCounter : public QObject {
public:
    explicit SubtreePaintCounter(QWidget& widget)
        : widget_(widget)
    {
        // A filter on the application sees the events of all widgets, so views made after the
        // counter are counted too, without a filter of their own.
        qApp->installEventFilter(this);
    }
    ~SubtreePaintCounter() override { qApp->removeEventFilter(this); }
    int count = 0;
    int ownCount = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* painted = static_cast<QWidget*>(watched);
            // The sum takes in the widget and its descendants, while the second counter takes the
            // widget alone. Repaints of other windows count for neither.
            count += painted == &widget_ || widget_.isAncestorOf(painted);
            ownCount += painted == &widget_;
        }
        // Returning false lets the event go on, so counting does not stop the paint.
        return false;
    }

private:
    // Held by reference, so the counted widget has to outlive the counter.
    QWidget& widget_;
};

// Gives the tests a shown body of 300 x 600 with the padding and row sizes that their sums rest
// on: rows are 40 high, tiles and single characters 60. No rebinder is set, so a view can be kept
// for its own unchanged slot but not turned into the view of another, unless a test installs one.
class ColumnScrollBodyTest : public ::testing::Test {
protected:
    ColumnScrollBodyTest()
    {
        body.resize(300, 600);
        body.setViewFactory([this](const ColumnItemSlot& slot, QWidget* parent) {
            // Counts factory calls, not living views: a view made, dropped and made again counts
            // twice.
            ++made;
            const int height = slot.role == ColumnItemSlot::Role::row ? 40 : 60;
            return new FixedView(slot.id(), height, parent);
        });
        body.show();
    }

    // As the column's rebinder does: a view takes its new item (of its kind).
    void rebindByTakingTheItem()
    {
        // Accepting without looking is enough here, because the views differ just by id. The cast
        // holds as the fixture's factory makes nothing but FixedView.
        body.setViewRebinder([](QWidget* view, const ColumnItemSlot& slot) {
            static_cast<FixedView*>(view)->id = slot.id();
            return true;
        });
    }

    // How often the views in the body were measured, together.
    int measuredViews() const
    {
        // FixedView has no meta-object of its own: findChildren<FixedView*>
        // would take every widget under the viewport for one.
        int sum = 0;
        // The sum covers the views that are still in the viewport, so a deleted view takes its
        // count with it. Compare two sums just when no view was deleted in between.
        for (QWidget* child : body.viewport()->findChildren<QWidget*>())
            if (const auto* view = dynamic_cast<const FixedView*>(child))
                sum += view->measured;
        return sum;
    }

    // Declared before the body, which is built from these services, so that it is destroyed after
    // it.
    TestPanelServices panel;
    ColumnScrollBody body{panel.services()};
    int made = 0;
};

// A view as tall as five lines of the text size, which takes a new size
// the way the rows do: it asks for a new layout, which reaches no one while
// its window is hidden.
class TextSizedView : public QWidget {
public:
    explicit TextSizedView(QWidget* parent)
        : QWidget(parent)
    {
        connect(&AppSettings::shared(), &AppSettings::fontSizeChanged, this, [this] { updateGeometry(); });
    }
    // Size 13 gives 65 and size 16 gives 80, the two heights the test expects.
    QSize sizeHint() const override { return {100, int(5 * AppSettings::shared().fontSize())}; }
};

} // namespace

TEST(ColumnScrollBody, ANewTextSizeMeasuresEveryItemAgainAlsoWhileHidden)
{
    TempDir dir;
    UserDefaults defaults(dir.file(QStringLiteral("defaults.json")));
    AppSettings settings(defaults, AppSettings::Services{});
    // Has to happen before a view is made, as the views connect to the shared settings in their
    // constructor.
    AppSettings::setShared(&settings);
    {
        // The inner scope destroys the views and the body before the shared settings are taken
        // away below.
        TestPanelServices panel;
        QWidget window;
        ColumnScrollBody body(panel.services(), &window);
        // 2000 is high enough for all rows at either text size, so every history item has a view
        // and none is left out of the check for being off screen.
        body.resize(300, 2000);
        body.setViewFactory([](const ColumnItemSlot&, QWidget* parent) { return new TextSizedView(parent); });
        ColumnScrollBody::Content content;
        content.history = makeSlots(3, ColumnItemSlot::Role::row);
        content.hasPinnedSection = true;
        content.pinnedRegular = makeSlots(2, ColumnItemSlot::Role::row, true);
        body.setContent(content);
        window.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(body.viewFor(content.history[2].id())->height(), 65);

        window.hide();
        // Changed while hidden, the views' own requests for a new layout get lost. The right
        // heights after the next show can come just from the body measuring its items again.
        settings.setFontSize(16);
        QCoreApplication::processEvents();
        window.show();
        QCoreApplication::processEvents();
        for (const auto& slot : content.history)
            EXPECT_EQ(body.viewFor(slot.id())->height(), 80);
        // The third row moves from 10 + 2 x 65 = 140 to 10 + 2 x 80 = 170. The pinned section is
        // closed and adds nothing above.
        EXPECT_EQ(body.viewFor(content.history[2].id())->y(), 10 + 2 * 80) << "the rows below moved down";
        EXPECT_EQ(body.pinnedFullHeight(), 2 * 80) << "the pins too";
    }
    AppSettings::setShared(nullptr);
}

TEST_F(ColumnScrollBodyTest, ReleasedHistoryViewsAreMadeAgainForTheVisibleRangeWhenShownNext)
{
    ColumnScrollBody::Content content;
    content.history = makeSlots(200, ColumnItemSlot::Role::row);
    body.setContent(content);
    const int shown = body.madeHistoryViewCount();
    ASSERT_GT(shown, 0);
    // A guarded pointer, since the point is to see the view deleted and not merely missing from
    // the body's lookup.
    QPointer<QWidget> first = body.viewFor(content.history.front().id());

    body.hide();
    // Called while hidden, this deletes the views before it returns, unlike views dropped by a new
    // content, which go in later turns.
    body.releaseHistoryViews();
    EXPECT_EQ(body.madeHistoryViewCount(), 0);
    EXPECT_TRUE(first.isNull()) << "the view itself is gone, not only hidden";
    // 200 rows of 40 with 10 above and below come to 8020, so the scroll range does not depend on
    // views being there.
    EXPECT_DOUBLE_EQ(body.contentHeight(), 10 + 200 * 40 + 10) << "the content stays";

    body.show();
    // Showing is enough to get the views back, with no new content set. The count equals the first
    // one because the scroll position is the same.
    EXPECT_EQ(body.madeHistoryViewCount(), shown);
    ASSERT_TRUE(body.viewFor(content.history.front().id()));
    EXPECT_TRUE(body.viewFor(content.history.front().id())->isVisible());
}

TEST_F(ColumnScrollBodyTest, AFullHistoryMakesViewsOnlyForTheVisibleRange)
{
    ColumnScrollBody::Content content;
    content.history = makeSlots(500, ColumnItemSlot::Role::row);
    body.setContent(content);
    // The range is the viewport plus the overscan on both sides, divided by the row height. Two
    // more allow for the rows cut by the upper and the lower edge.
    const int expected = (600 + 2 * ColumnScrollBody::overscan) / 40 + 2;
    EXPECT_LE(body.madeHistoryViewCount(), expected);
    EXPECT_GE(body.madeHistoryViewCount(), 600 / 40);
    EXPECT_DOUBLE_EQ(body.contentHeight(), 10 + 500 * 40 + 10);

    // Item 250 starts at 10 + 250 x 40 = 10010, so it stands 10 below the viewport's top after
    // this jump.
    body.verticalScrollBar()->setValue(10000);
    EXPECT_LE(body.madeHistoryViewCount(), expected) << "views that left the range are dropped";
    EXPECT_TRUE(body.viewFor(content.history[250].id()));
    EXPECT_FALSE(body.viewFor(content.history[0].id()));
    // Jumping over some 230 rows must not make a view for those in between: the views for two
    // ranges have to stay under three times the limit of one.
    EXPECT_LT(made, 3 * expected);
}

TEST_F(ColumnScrollBodyTest, RevealBringsAnItemToTheAskedEdge)
{
    ColumnScrollBody::Content content;
    content.history = makeSlots(500, ColumnItemSlot::Role::row);
    body.setContent(content);
    const QUuid target = content.history[300].id();
    EXPECT_FALSE(body.isItemVisible(target));
    // Item 300 starts at 12010 in the content, far outside the range that has views. Its view has
    // to be made as part of the reveal for the lookup below to find it.
    ASSERT_TRUE(body.revealItem(target, ColumnScrollBody::RevealEdge::top));
    EXPECT_TRUE(body.isItemVisible(target));
    QWidget* view = body.viewFor(target);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->y(), 0) << "the item stands at the top, the padding above it scrolled away";

    // Going back up asks for the other edge, so this covers both directions and both edges.
    ASSERT_TRUE(body.revealItem(content.history[10].id(), ColumnScrollBody::RevealEdge::bottom));
    EXPECT_TRUE(body.isItemVisible(content.history[10].id()));
    // An id that is not in the content gives false, which lets the caller tell a reveal that did
    // nothing.
    EXPECT_FALSE(body.revealItem(QUuid::createUuid(), ColumnScrollBody::RevealEdge::top));
    body.scrollToTop();
    EXPECT_EQ(body.scrollOffset(), 0);
}

TEST_F(ColumnScrollBodyTest, GridModePlacesTilesInAdaptiveRows)
{
    ColumnScrollBody::Content content;
    content.grid = true;
    content.history = makeSlots(30, ColumnItemSlot::Role::tile);
    body.setContent(content);
    // 280 inner + 10 of inset = 290 wide: five columns of at least 56.
    QWidget* first = body.viewFor(content.history[0].id());
    // Index 5 is the first tile of the second row when a row holds five.
    QWidget* sixth = body.viewFor(content.history[5].id());
    ASSERT_TRUE(first && sixth);
    EXPECT_EQ(first->x(), 5);
    // 290 / 5 = 58 is at least 56, while six columns would leave about 48, so five is the most
    // that fit.
    EXPECT_EQ(first->width(), 58);
    EXPECT_EQ(sixth->x(), 5);
    EXPECT_EQ(sixth->y(), first->y() + 60);
    // 30 tiles in rows of five make 6 rows of 60, and the padding brings 360 to 380.
    EXPECT_DOUBLE_EQ(body.contentHeight(), 10 + 6 * 60 + 10);

    content.grid = false;
    content.history = makeSlots(30, ColumnItemSlot::Role::row);
    // Back in list mode the second item stands below the first again, at 50, and no longer beside
    // it.
    body.setContent(content);
    EXPECT_EQ(body.viewFor(content.history[1].id())->y(), 10 + 40);
}

TEST_F(ColumnScrollBodyTest, ThePinnedSectionShowsAsFarAsItsClipAndMeasuresItsContent)
{
    ColumnScrollBody::Content content;
    content.hasPinnedSection = true;
    content.pinnedRegular = makeSlots(3, ColumnItemSlot::Role::row, true);
    content.history = makeSlots(5, ColumnItemSlot::Role::row);
    // Made without a parent: handing it to the body is what puts it into the layout, between the
    // pins and the history.
    auto* bar = new FixedView(QUuid(), 20, nullptr);
    body.setPinnedHeaderBar(bar);
    QList<QSizeF> measured;
    // Connected before the content is set, since the first measurement is announced during that
    // call.
    QObject::connect(&body, &ColumnScrollBody::pinnedSectionMeasured, [&](QSizeF size) { measured.append(size); });
    body.setContent(content);
    ASSERT_FALSE(measured.isEmpty());
    // The width is 300 less 10 on either side, the height three pins of 40. The full height is
    // reported even though the section is still closed.
    EXPECT_EQ(measured.last(), QSizeF(280, 120));
    EXPECT_EQ(body.pinnedFullHeight(), 120);

    EXPECT_EQ(bar->y(), 10) << "collapsed: the bar stands right under the top padding";
    // 10 of padding and the bar's 20 give 30.
    EXPECT_EQ(body.viewFor(content.history[0].id())->y(), 30);
    body.setPinnedDisplayedHeight(120);
    // The displayed height pushes both down by the same amount: the bar to 10 + 120 and the first
    // row to 10 + 120 + 20.
    EXPECT_EQ(bar->y(), 130);
    EXPECT_EQ(body.viewFor(content.history[0].id())->y(), 150);

    // A pinned view that grows is measured again.
    static_cast<FixedView*>(body.viewFor(content.pinnedRegular[0].id()))->setHeight(70);
    QCoreApplication::sendPostedEvents();
    // One pin of 70 and two of 40. The layout request reaches the body when the posted events are
    // sent, not inside setHeight.
    EXPECT_EQ(body.pinnedFullHeight(), 150);
}

TEST_F(ColumnScrollBodyTest, AClosedPinnedSectionKeepsItsPinsHiddenAndMeasuresThemWhenItOpens)
{
    // Hidden, the pins of a closed section cost nothing when the panel
    // shows: no show events, no paint.
    ColumnScrollBody::Content content;
    content.hasPinnedSection = true;
    content.pinnedRegular = makeSlots(3, ColumnItemSlot::Role::row, true);
    content.history = makeSlots(2, ColumnItemSlot::Role::row);
    body.setContent(content);
    // Asks whether the pin is really shown, not whether it lies inside the clip. The third pin
    // starts at 80 and counts as shown when the section opens by just 30.
    const auto pinShown = [&](int i) { return body.viewFor(content.pinnedRegular[i].id())->isVisible(); };
    EXPECT_FALSE(pinShown(0));
    EXPECT_FALSE(pinShown(2));

    // The pin grows while nobody can see it. Its new height has to be found when the section
    // opens, giving 40 + 70 + 40.
    static_cast<FixedView*>(body.viewFor(content.pinnedRegular[1].id()))->setHeight(70);
    QCoreApplication::sendPostedEvents();
    body.setPinnedDisplayedHeight(30);
    EXPECT_TRUE(pinShown(0));
    EXPECT_TRUE(pinShown(2));
    EXPECT_EQ(body.pinnedFullHeight(), 150) << "a pin that grew while closed";

    body.setPinnedDisplayedHeight(0);
    // The pins' parent is the clip that cuts the section off at its displayed height, so a height
    // of 0 takes them out of sight while they are still shown.
    const QWidget* clip = body.viewFor(content.pinnedRegular[1].id())->parentWidget();
    EXPECT_EQ(clip->height(), 0) << "closed, the clip shows nothing at once";
    EXPECT_TRUE(pinShown(1)) << "its pins are hidden after the paint, not in the layout's turn";
    // The hiding comes in a later turn, so the event loop has to run for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pinShown(1); }));
}

TEST_F(ColumnScrollBodyTest, NewContentKeepsTheViewsOfPinsAndLeadingRowsWhoseSlotsAreUnchanged)
{
    ColumnScrollBody::Content content;
    content.hasPinnedSection = true;
    content.leadingRows = makeSlots(2, ColumnItemSlot::Role::row, true);
    content.pinnedSingleCharacters = makeSlots(2, ColumnItemSlot::Role::singleCharacterTile, true);
    content.pinnedRegular = makeSlots(3, ColumnItemSlot::Role::row, true);
    content.history = makeSlots(5, ColumnItemSlot::Role::row);
    body.setContent(content);
    const auto viewOf = [this](const ColumnItemSlot& slot) { return body.viewFor(slot.id()); };
    // These pointers stand for the views before the change. Since no rebinder is set, a view that
    // is found again was kept because its slot is the same.
    QWidget* lead = viewOf(content.leadingRows[0]);
    QWidget* character = viewOf(content.pinnedSingleCharacters[1]);
    QWidget* firstPin = viewOf(content.pinnedRegular[0]);
    QWidget* secondPin = viewOf(content.pinnedRegular[1]);
    QWidget* thirdPin = viewOf(content.pinnedRegular[2]);

    // Elsewhere in the panel something changed: a new history item, one pin
    // reads unpinned for a moment, another moved to the end of the pins.
    content.history.insert(content.history.begin(), makeSlots(1, ColumnItemSlot::Role::row).front());
    // The pin state is part of what a view shows, so this slot no longer matches its old view
    // though the item is the same.
    content.pinnedRegular[1].pinned = false;
    // Whole slots trade places and take their stored item index along. Each still equals its old
    // self, so the order of the list alone does not cost a view.
    std::swap(content.pinnedRegular[0], content.pinnedRegular[2]);
    const int madeBefore = made;
    body.setContent(content);

    EXPECT_EQ(viewOf(content.leadingRows[0]), lead);
    EXPECT_EQ(viewOf(content.pinnedSingleCharacters[1]), character);
    EXPECT_EQ(viewOf(content.pinnedRegular[0]), thirdPin) << "a moved pin keeps its view";
    EXPECT_EQ(viewOf(content.pinnedRegular[2]), firstPin);
    EXPECT_NE(viewOf(content.pinnedRegular[1]), secondPin) << "a pin shown otherwise is made anew";
    // The other pins, the characters, the leading rows and the five old history rows all keep
    // theirs.
    EXPECT_EQ(made, madeBefore + 2) << "the changed pin and the new history row";
    EXPECT_GT(firstPin->y(), thirdPin->y()) << "kept views are placed in the new order";

    // The same pin as a tile in grid mode, or gone with the section: no old view stays.
    const QPointer<QWidget> listPin = thirdPin;
    // A guarded pointer is needed from here on, as the view is expected to be deleted.
    content.grid = true;
    for (ColumnItemSlot& slot : content.pinnedRegular)
        slot.role = ColumnItemSlot::Role::tile;
    body.setContent(content);
    // The leading rows are still in the content, but grid mode leaves them out, so the lookup
    // finds no view.
    EXPECT_EQ(body.viewFor(content.leadingRows[0].id()), nullptr) << "grid mode shows no leading rows";
    EXPECT_TRUE(goesAway(listPin)) << "a row does not stand for a tile";
    QPointer<QWidget> tile = viewOf(content.pinnedRegular[0]);
    ASSERT_TRUE(tile);
    // Flag and lists are cleared together, as the content of a column without pins would be.
    content.hasPinnedSection = false;
    content.pinnedSingleCharacters.clear();
    content.pinnedRegular.clear();
    body.setContent(content);
    EXPECT_TRUE(goesAway(tile)) << "the views of a section no longer shown are deleted";
}

TEST_F(ColumnScrollBodyTest, AClickBesideEveryItemIsABackgroundClick)
{
    ColumnScrollBody::Content content;
    content.history = makeSlots(2, ColumnItemSlot::Role::row);
    body.setContent(content);
    int clicks = 0;
    QObject::connect(&body, &ColumnScrollBody::backgroundClicked, [&] { ++clicks; });
    // The two rows end at 10 + 2 x 40 = 90, so 400 is empty ground. The point at 20 further down
    // lies inside the first row and finds a view.
    QTest::mouseClick(body.viewport(), Qt::LeftButton, {}, QPoint(150, 400));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(body.viewAt(QPoint(150, 20)));
}

TEST_F(ColumnScrollBodyTest, ANewFirstItemLetsTheRowsGlideDownWhileItFadesIn)
{
    FakeFrameClock clock;
    // The motion is asked for on an exposed window, as a panel on screen would have.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&body));
    ColumnScrollBody::Content content;
    content.history = makeSlots(3, ColumnItemSlot::Role::row);
    body.setContent(content);
    const QUuid oldFirst = content.history[0].id();
    const int restingTop = body.viewFor(oldFirst)->y();

    ColumnScrollBody::Content next = content;
    next.history.insert(next.history.begin(), makeSlots(1, ColumnItemSlot::Role::row).front());
    // The second argument asks for the animation. The rows first stay where they are, and the
    // frames of the clock move them.
    body.setContent(next, true);
    QWidget* newcomer = body.viewFor(next.history[0].id());
    ASSERT_NE(newcomer, nullptr);
    EXPECT_FALSE(newcomer->isVisible()); // drawn faded by the motion until it ends
    EXPECT_EQ(body.viewFor(oldFirst)->y(), restingTop); // still where it stood

    clock.frameAfter(HistoryMotion::duration / 2);
    const int halfway = body.viewFor(oldFirst)->y();
    // Half of the time need not be half of the way: of the 40 to travel, 10 to 30 is accepted,
    // whatever the easing.
    EXPECT_GT(halfway, restingTop + 10);
    EXPECT_LT(halfway, restingTop + 30);

    // Together with the first half this lies past the end, so the motion has to stop at its goal
    // and not overshoot.
    clock.frameAfter(HistoryMotion::duration);
    EXPECT_EQ(body.viewFor(oldFirst)->y(), restingTop + 40); // one row further down
    EXPECT_TRUE(newcomer->isVisible());
    // The ticking ends with the motion, so a resting column asks for no frames.
    EXPECT_FALSE(clock.isTicking());
}

TEST_F(ColumnScrollBodyTest, WithoutAnimationOrWhenTheDesktopAsksForLessMotionTheRowsMoveAtOnce)
{
    FakeFrameClock clock;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&body));
    ColumnScrollBody::Content content;
    content.history = makeSlots(3, ColumnItemSlot::Role::row);
    body.setContent(content);
    const QUuid oldFirst = content.history[0].id();
    const int restingTop = body.viewFor(oldFirst)->y();

    // The first pass has motion allowed but no animation asked for, the second asks for it while
    // motion is reduced. Either one alone must be enough to place the rows at once.
    for (const bool reduced : {false, true}) {
        clock.setMotionReduced(reduced);
        // Starting from the body's present content, the second pass adds to the first. Two new
        // rows of 40 give the 80 checked at the end.
        ColumnScrollBody::Content next = body.content();
        next.history.insert(next.history.begin(), makeSlots(1, ColumnItemSlot::Role::row).front());
        body.setContent(next, reduced); // animate asked only where motion is reduced
        EXPECT_TRUE(body.viewFor(next.history[0].id())->isVisible());
        EXPECT_FALSE(clock.isTicking());
    }
    EXPECT_EQ(body.viewFor(oldFirst)->y(), restingTop + 80);
}

TEST_F(ColumnScrollBodyTest, AViewFollowsItsItemToAnotherPlaceWhenTheRebinderTakesIt)
{
    // Records every slot the rebinder is asked about, so the test can tell a view that was refused
    // from one that was never offered.
    std::vector<ColumnItemSlot> told;
    bool accepts = true;
    body.setViewRebinder([&](QWidget*, const ColumnItemSlot& slot) {
        told.push_back(slot);
        return accepts;
    });
    struct Case {
        const char* what;
        std::function<void(ColumnItemSlot&)> change;
        // The answer the rebinder gives in this case. The next two fields are what must follow:
        // whether the old views are kept, and whether the rebinder is asked at all.
        bool accepts;
        bool kept;
        bool asked;
    };
    // A changed or missing place is put to the rebinder, and its answer decides. A changed pin
    // state or role rules the view out beforehand, so even a willing rebinder is not asked.
    const Case cases[] = {
        {"another place", [](ColumnItemSlot& slot) { slot.itemIndex = 7; }, true, true, true},
        {"no place", [](ColumnItemSlot& slot) { slot.itemIndex.reset(); }, true, true, true},
        {"a place the rebinder declines", [](ColumnItemSlot& slot) { slot.itemIndex = 7; }, false, false, true},
        {"another pin state", [](ColumnItemSlot& slot) { slot.pinned = !slot.pinned; }, true, false, false},
        {"another kind of view", [](ColumnItemSlot& slot) { slot.role = ColumnItemSlot::Role::tile; }, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColumnScrollBody::Content content;
        content.hasPinnedSection = true;
        content.pinnedRegular = makeSlots(2, ColumnItemSlot::Role::row, true);
        content.history = makeSlots(3, ColumnItemSlot::Role::row);
        body.setContent(content);
        QWidget* const pin = body.viewFor(content.pinnedRegular[1].id());
        QWidget* const row = body.viewFor(content.history[1].id());
        // One pin and one history row change in the same way, so both groups are covered. That is
        // why the counts below are two or none.
        c.change(content.pinnedRegular[1]);
        c.change(content.history[1]);
        accepts = c.accepts;
        // Cleared after the first content, so that just the questions raised by the change are
        // counted.
        told.clear();
        const int madeBefore = made;
        body.setContent(content);

        EXPECT_EQ(body.viewFor(content.pinnedRegular[1].id()) == pin, c.kept);
        EXPECT_EQ(body.viewFor(content.history[1].id()) == row, c.kept);
        // A view not kept has to be made anew, one for the pin and one for the row.
        EXPECT_EQ(made, madeBefore + (c.kept ? 0 : 2));
        EXPECT_EQ(told.size(), c.asked ? 2u : 0u);
        for (const ColumnItemSlot& slot : told)
            EXPECT_TRUE(slot == content.pinnedRegular[1] || slot == content.history[1]) << "told its new slot";
        // Without views left over, the next case starts from nothing and cannot be handed a view
        // of this one.
        body.discardViews();
    }
}

TEST_F(ColumnScrollBodyTest, AViewThatFollowsItsItemKeepsTheMarkerItsFactoryHandsBack)
{
    // As the column's factory does: the view's own marker, told its new
    // place; a new one only for a view without.
    int markersMade = 0;
    body.setViewRebinder([](QWidget*, const ColumnItemSlot&) { return true; });
    body.setMarkerFactory([&](const ColumnItemSlot& slot, QWidget* view) -> QWidget* {
        // Looks among the direct children only, so that a marker deeper inside the view is not
        // taken for the view's own.
        auto* marker = view->findChild<QWidget*>(QStringLiteral("marker"), Qt::FindDirectChildrenOnly);
        if (!marker) {
            marker = new QWidget(view);
            marker->setObjectName(QStringLiteral("marker"));
            ++markersMade;
        }
        // -1 stands for a slot without a place.
        marker->setProperty("index", slot.itemIndex.value_or(-1));
        return marker;
    });
    ColumnScrollBody::Content content;
    content.hasPinnedSection = true;
    content.pinnedRegular = makeSlots(3, ColumnItemSlot::Role::row, true);
    content.history = makeSlots(3, ColumnItemSlot::Role::row);
    body.setContent(content);
    const int madeFirst = markersMade;
    // The third pin has place 2, which becomes 3 after the shift checked below.
    QPointer<QWidget> marker = body.viewFor(content.pinnedRegular[2].id())->findChild<QWidget*>(QStringLiteral("marker"));
    ASSERT_TRUE(marker);

    // A new item above: every view moves one place down.
    for (auto* group : {&content.pinnedRegular, &content.history})
        for (ColumnItemSlot& slot : *group)
            slot.itemIndex = *slot.itemIndex + 1;
    body.setContent(content);
    // The factory is asked again for the new place, but finds the marker in the view and hands the
    // same one back. Had the body deleted the old marker after that, the one in use would be gone.
    EXPECT_EQ(markersMade, madeFirst);
    ASSERT_TRUE(marker) << "not deleted";
    EXPECT_EQ(marker->property("index").toInt(), 3);
}

TEST_F(ColumnScrollBodyTest, AMarkerOfAViewWhoseItemCannotBeSelectedForAWhileWaitsInTheViewForItsNextSlot)
{
    // As the column's factory does: no marker for a slot the keys cannot
    // select, the view's own one again once they can.
    int markersMade = 0;
    // Collects the markers given to the second callback, by which the body says that a marker is
    // out of use without deleting it.
    QList<QWidget*> released;
    body.setViewRebinder([](QWidget*, const ColumnItemSlot&) { return true; });
    body.setMarkerFactory(
        [&](const ColumnItemSlot& slot, QWidget* view) -> QWidget* {
            if (!slot.itemIndex)
                return nullptr;
            auto* marker = view->findChild<QWidget*>(QStringLiteral("marker"), Qt::FindDirectChildrenOnly);
            if (!marker) {
                marker = new QWidget(view);
                marker->setObjectName(QStringLiteral("marker"));
                ++markersMade;
            }
            return marker;
        },
        [&](QWidget* marker) { released.append(marker); });
    ColumnScrollBody::Content content;
    content.hasPinnedSection = true;
    content.pinnedRegular = makeSlots(2, ColumnItemSlot::Role::row, true);
    content.history = makeSlots(2, ColumnItemSlot::Role::row);
    body.setContent(content);
    // Two pins and two rows, one marker each.
    ASSERT_EQ(markersMade, 4);
    QPointer<QWidget> pinMarker = body.viewFor(content.pinnedRegular[0].id())->findChild<QWidget*>(QStringLiteral("marker"));
    QPointer<QWidget> rowMarker = body.viewFor(content.history[1].id())->findChild<QWidget*>(QStringLiteral("marker"));

    ColumnScrollBody::Content unselectable = content;
    // Both groups lose their places at once, as the release has to work for pins and history
    // alike.
    for (auto* group : {&unselectable.pinnedRegular, &unselectable.history})
        for (ColumnItemSlot& slot : *group)
            slot.itemIndex.reset();
    body.setContent(unselectable);
    ASSERT_TRUE(pinMarker && rowMarker) << "kept in their views";
    EXPECT_EQ(released.size(), 4) << "standing for nothing meanwhile";

    // The places return, and the factory finds the waiting markers instead of making four more.
    body.setContent(content);
    EXPECT_EQ(markersMade, 4) << "the views take their own markers again";
    EXPECT_TRUE(pinMarker && rowMarker);
}

TEST_F(ColumnScrollBodyTest, ASearchGetsBackTheViewsItNarrowedAwayAndTheyAnswerNoPointerMeanwhile)
{
    body.setViewRebinder([](QWidget*, const ColumnItemSlot&) { return true; });
    body.setMarkerFactory([](const ColumnItemSlot&, QWidget* view) {
        // This factory always makes a new marker and no release callback is given, so a marker
        // found in a view later shows that the body asked for it again.
        auto* marker = new QWidget(view);
        marker->setObjectName(QStringLiteral("marker"));
        return marker;
    });
    const auto hasMarker = [](QWidget* view) {
        return view->findChild<QWidget*>(QStringLiteral("marker"), Qt::FindDirectChildrenOnly) != nullptr;
    };
    ColumnScrollBody::Content all;
    all.history = makeSlots(6, ColumnItemSlot::Role::row);
    body.setContent(all);
    const QPointer<QWidget> gone = body.viewFor(all.history[1].id());
    const QPointer<QWidget> stays = body.viewFor(all.history[4].id());

    ColumnScrollBody::Content narrowed;
    narrowed.searching = true;
    narrowed.history = {all.history[0], all.history[4]};
    // Item 4 moves up to the second place, so its view is kept through the rebinder, not because
    // the slot is unchanged.
    narrowed.history[1].itemIndex = 1;
    const int madeBefore = made;
    body.setContent(narrowed);
    EXPECT_EQ(body.viewFor(all.history[4].id()), stays.data());
    // The waiting view must still exist, or coming back could not be free of cost. It just may not
    // be seen or hovered.
    ASSERT_TRUE(gone);
    EXPECT_FALSE(inSight(*gone));
    EXPECT_FALSE(hasMarker(gone)) << "a view waiting for its item is no hover target";
    // Six items less the two that still match.
    EXPECT_EQ(body.pooledViewCount(), 4);

    ColumnScrollBody::Content widened = all;
    // The search goes on with all items back. Ending it at the same time would be another case,
    // which the last part covers.
    widened.searching = true;
    body.setContent(widened);
    EXPECT_EQ(body.viewFor(all.history[1].id()), gone.data()) << "the same view comes back";
    EXPECT_TRUE(inSight(*gone));
    EXPECT_TRUE(hasMarker(gone));
    EXPECT_EQ(made, madeBefore) << "no view was made anew";

    // Once the search ends, nothing waits; outside a search a view whose item went is deleted.
    body.setContent(narrowed);
    body.setContent(all);
    EXPECT_EQ(body.pooledViewCount(), 0);
    ColumnScrollBody::Content without = all;
    // The content is not a search here, so the view of the removed item goes to deletion and not
    // into the pool.
    without.history.erase(without.history.begin() + 4);
    body.setContent(without);
    EXPECT_TRUE(goesAway(stays));
    EXPECT_EQ(body.pooledViewCount(), 0);
}

// Counts the times views are shown or hidden.
class ShowHideCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Counts both directions together. A view that was hidden and shown again within one
        // content adds two, though it looks untouched afterwards.
        count += event->type() == QEvent::Show || event->type() == QEvent::Hide;
        return false;
    }
};

TEST_F(ColumnScrollBodyTest, AChangedContentTurnsTheViewsOfItemsThatLeftIntoViewsOfItemsThatCame)
{
    rebindByTakingTheItem();
    ColumnScrollBody::Content first;
    first.hasPinnedSection = true;
    first.pinnedRegular = makeSlots(3, ColumnItemSlot::Role::row, true);
    first.history = makeSlots(4, ColumnItemSlot::Role::row);
    // The displayed height of 200 is more than the three pins need, so they are shown from the
    // start and no later show event comes from opening the section.
    body.setContent(first, false, 200);
    std::vector<QPointer<QWidget>> views;
    ShowHideCounter shownOrHidden;
    // Fills the list in a fixed order, pins at 0 to 2 and history rows at 3 to 6. The checks below
    // rely on these positions.
    for (const auto* group : {&first.pinnedRegular, &first.history})
        for (const ColumnItemSlot& slot : *group) {
            views.emplace_back(body.viewFor(slot.id()));
            views.back()->installEventFilter(&shownOrHidden);
        }
    const int madeFirst = made;

    // A search: two other pins and three other history items, a tile among them.
    ColumnScrollBody::Content searched;
    searched.searching = true;
    searched.hasPinnedSection = true;
    // One pin stays and two are new, so the two views left behind by the other pins are free to be
    // turned.
    searched.pinnedRegular = {first.pinnedRegular[2]};
    for (const ColumnItemSlot& slot : makeSlots(2, ColumnItemSlot::Role::row, true))
        searched.pinnedRegular.push_back(slot);
    searched.history = makeSlots(3, ColumnItemSlot::Role::row);
    // A tile cannot take over a row's view, so this one item has to get a new view even though
    // rows are left over.
    searched.history[2].role = ColumnItemSlot::Role::tile;
    body.setContent(searched);
    EXPECT_EQ(made, madeFirst + 1) << "only the tile is made";
    EXPECT_EQ(body.viewFor(searched.pinnedRegular[0].id()), views[2].data()) << "a pin that stays keeps its view";
    for (int i : {1, 2}) {
        QWidget* view = body.viewFor(searched.pinnedRegular[i].id());
        EXPECT_TRUE(view == views[0] || view == views[1]) << "a pin that came takes the view of one that left";
        EXPECT_EQ(static_cast<FixedView*>(view)->id, searched.pinnedRegular[i].id());
    }
    for (int i : {0, 1}) {
        QWidget* view = body.viewFor(searched.history[i].id());
        // The search begins behind the three pins: history rows are turned from history rows, not
        // from the views of pins.
        EXPECT_TRUE(std::find(views.begin() + 3, views.end(), view) != views.end());
        EXPECT_TRUE(inSight(*view));
    }
    // Four rows left, two were turned, and the tile could use none of the others.
    EXPECT_EQ(body.pooledViewCount(), 2) << "the rows left over wait for their items";
    // Views are turned while they stay shown. Hiding and showing them again would send events to
    // each of their children as well.
    EXPECT_EQ(shownOrHidden.count, 0) << "no view was shown or hidden";
}

TEST_F(ColumnScrollBodyTest, AViewWaitingForAnItemNotShownStandsForANewItemRatherThanAViewBeingMade)
{
    // Needed for the new item: without a rebinder no waiting view could be given to it.
    rebindByTakingTheItem();
    ColumnScrollBody::Content all;
    all.history = makeSlots(4, ColumnItemSlot::Role::row);
    body.setContent(all);
    const QPointer<QWidget> waits = body.viewFor(all.history[3].id());
    // This item comes back in the next content, so its view must not be given away to the new item
    // that stands before it in the list.
    const QPointer<QWidget> staysInPool = body.viewFor(all.history[2].id());

    // A search narrows to the first item, then widens to it, a new item,
    // and the third one further down.
    ColumnScrollBody::Content narrowed;
    narrowed.searching = true;
    narrowed.history = {all.history[0]};
    body.setContent(narrowed);
    ASSERT_EQ(body.pooledViewCount(), 3);
    const int madeBefore = made;
    ColumnScrollBody::Content widened = narrowed;
    const ColumnItemSlot added = makeSlots(1, ColumnItemSlot::Role::row).front();
    // The new item has a choice of two waiting views, those of the second and the fourth item. The
    // third item's view is spoken for, though the layout reaches that item last.
    widened.history = {all.history[0], added, all.history[2]};
    body.setContent(widened);
    EXPECT_EQ(made, madeBefore) << "no view made";
    EXPECT_EQ(body.viewFor(all.history[2].id()), staysInPool.data()) << "a shown item gets its own view back";
    QWidget* forAdded = body.viewFor(added.id());
    ASSERT_NE(forAdded, nullptr);
    EXPECT_NE(forAdded, staysInPool.data());
    EXPECT_EQ(static_cast<FixedView*>(forAdded)->id, added.id());
    EXPECT_TRUE(inSight(*forAdded));
    // The fourth item's view is either the one turned or still waiting, and in neither case
    // deleted.
    EXPECT_TRUE(waits);
}

TEST_F(ColumnScrollBodyTest, PinsASearchTookAwayComeBackWithTheirViews)
{
    ColumnScrollBody::Content all;
    all.hasPinnedSection = true;
    all.pinnedRegular = makeSlots(4, ColumnItemSlot::Role::row, true);
    // The section opens as far as 200, so all four pins of 40 are in sight before the search
    // begins.
    body.setContent(all, false, 200);
    const QPointer<QWidget> gone = body.viewFor(all.pinnedRegular[2].id());
    const int madeFirst = made;

    ColumnScrollBody::Content narrowed = all;
    narrowed.searching = true;
    narrowed.pinnedRegular = {all.pinnedRegular[0]};
    body.setContent(narrowed);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(inSight(*gone));
    ColumnScrollBody::Content widened = all;
    // All pins are back with the search still on. Their slots are unchanged, so the views return
    // without a rebinder.
    widened.searching = true;
    body.setContent(widened);
    EXPECT_EQ(body.viewFor(all.pinnedRegular[2].id()), gone.data()) << "the same view comes back";
    EXPECT_TRUE(inSight(*gone));
    EXPECT_EQ(made, madeFirst);

    // Once the search ends, nothing waits.
    body.setContent(narrowed);
    narrowed.searching = false;
    // The content shows the same single pin as before and differs just in the search flag, which
    // is enough to give up the waiting views.
    body.setContent(narrowed);
    EXPECT_TRUE(goesAway(gone));
}

TEST_F(ColumnScrollBodyTest, AtMostACappedNumberOfViewsWaitForTheirItems)
{
    ColumnScrollBody::Content all;
    all.searching = true;
    all.history = makeSlots(30, ColumnItemSlot::Role::row);
    body.setContent(all);
    // The views below the visible part come in the turns after.
    ASSERT_TRUE(QTest::qWaitFor([&] { return body.madeHistoryViewCount() > ColumnScrollBody::pooledViewCap; }));
    const QPointer<QWidget> firstToGo = body.viewFor(all.history[0].id());
    ColumnScrollBody::Content rest = all;
    rest.history.erase(rest.history.begin());
    // The first item leaves alone, one content ahead of the others, which makes its view the
    // oldest in the pool.
    body.setContent(rest);
    ASSERT_FALSE(firstToGo.isNull());

    ColumnScrollBody::Content none;
    none.searching = true;
    // Now all other views want to wait as well. The count stops at the cap, and making room costs
    // the oldest view its place.
    body.setContent(none);
    EXPECT_EQ(body.pooledViewCount(), ColumnScrollBody::pooledViewCap);
    EXPECT_TRUE(goesAway(firstToGo)) << "the view that waited longest goes first";
}

TEST_F(ColumnScrollBodyTest, AViewWhoseItemLeavesFromBelowTheVisiblePartWaitsWhereItStoodUntilTheViewportReachesIt)
{
    ColumnScrollBody::Content all;
    all.searching = true;
    all.history = makeSlots(20, ColumnItemSlot::Role::row);
    body.setContent(all);
    // The views below the visible part come in the turns after.
    ASSERT_TRUE(QTest::qWaitFor([&] { return body.viewFor(all.history[18].id()) != nullptr; }));
    QWidget* below = body.viewFor(all.history[18].id());
    QWidget* shown = body.viewFor(all.history[2].id());
    ASSERT_FALSE(inSight(*below));
    ASSERT_TRUE(inSight(*shown));
    // Counts moves from here on. Taking a waiting view out of sight by moving it would be wasted
    // work for one that is out of sight already.
    EventCounter<QEvent::Move> belowMoves;
    below->installEventFilter(&belowMoves);
    const QRect belowStood = below->geometry();

    ColumnScrollBody::Content narrowed = all;
    // The later index is erased first, so that index 2 still names the same item.
    narrowed.history.erase(narrowed.history.begin() + 18);
    narrowed.history.erase(narrowed.history.begin() + 2);
    body.setContent(narrowed);
    ASSERT_EQ(body.pooledViewCount(), 2);
    EXPECT_EQ(belowMoves.count, 0) << "out of sight already, it is not moved";
    EXPECT_EQ(below->geometry(), belowStood);
    EXPECT_FALSE(inSight(*shown)) << "a view that showed goes out of sight";

    // The viewport grows 100 past the bottom of where the view stood. A view merely left below the
    // edge would now come into sight.
    body.resize(300, belowStood.bottom() + 100);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(inSight(*below)) << "nor does the waiting view show once the viewport reaches where it stood";
    body.setContent(all);
    EXPECT_EQ(body.viewFor(all.history[18].id()), below) << "and it comes back for its item";
    EXPECT_TRUE(inSight(*below));
}

TEST_F(ColumnScrollBodyTest, APinnedHeightGivenWithTheContentPlacesTheHistoryBelowIt)
{
    ColumnScrollBody::Content content;
    content.hasPinnedSection = true;
    content.pinnedRegular = makeSlots(2, ColumnItemSlot::Role::row, true);
    content.history = makeSlots(3, ColumnItemSlot::Role::row);
    // Read anew at each call, as the position depends on the height given with the last content.
    const auto firstRowTop = [&] { return body.viewFor(content.history[0].id())->y(); };
    body.setContent(content, false, 30);
    EXPECT_EQ(firstRowTop(), 10 + 30);
    // The content equals the one before, so a body that skips equal content still has to compare
    // the height given beside it.
    body.setContent(content, false, 50);
    EXPECT_EQ(firstRowTop(), 10 + 50) << "also when the content is the same";
}

TEST_F(ColumnScrollBodyTest, ContentThatShowsTheSameIsNotLaidOutAgain)
{
    ColumnScrollBody::Content content;
    content.hasPinnedSection = true;
    content.pinnedRegular = makeSlots(2, ColumnItemSlot::Role::row, true);
    content.history = makeSlots(4, ColumnItemSlot::Role::row);
    body.setContent(content);
    // The sum is taken before a second identical content. If it stays the same, no view was asked
    // for its size.
    int measured = measuredViews();
    body.setContent(content);
    EXPECT_EQ(measuredViews(), measured);
    ColumnScrollBody::Content searched = content;
    searched.searching = true;
    // Just the search flag differs while the items are the same, so there is nothing to place
    // again.
    body.setContent(searched);
    EXPECT_EQ(measuredViews(), measured) << "nor is a search that shows every item";

    // Narrowed and widened again within the search: a view waits for its item meanwhile.
    ColumnScrollBody::Content narrowed = searched;
    narrowed.history.pop_back();
    body.setContent(narrowed);
    EXPECT_GT(measuredViews(), measured);
    EXPECT_EQ(body.viewFor(content.history.back().id()), nullptr);
    ASSERT_EQ(body.pooledViewCount(), 1);
    // The full content without a search empties the pool, and the narrowed one fills it again with
    // one view. The state before the next check is therefore the same as above.
    body.setContent(content);
    body.setContent(narrowed);
    ASSERT_EQ(body.pooledViewCount(), 1);

    measured = measuredViews();
    ColumnScrollBody::Content ended = narrowed;
    ended.searching = false;
    // The flag is the sole difference, so the layout can be skipped. The pool still has to be
    // emptied, which therefore cannot depend on a layout.
    body.setContent(ended);
    EXPECT_EQ(measuredViews(), measured) << "nor the search's end";
    EXPECT_EQ(body.pooledViewCount(), 0) << "no view waits once the search ended";
    narrowed.searching = true;
    narrowed.history.pop_back();
    // Shows that the body took note of the search's end and of its new start, though the content
    // that ended it was not laid out.
    body.setContent(narrowed);
    EXPECT_EQ(body.pooledViewCount(), 1) << "a new search pools again";
}

TEST(ColumnScrollBodyPointer, ThePointerIsAskedForOnlyWhenANewContentMayMoveTheItemUnderItDown)
{
    // Stands in for the screens and counts how often the pointer's position is asked for. It comes
    // before the body, whose views are placed by that position.
    FakeScreens screens;
    TestPanelServices panel;
    ColumnScrollBody body{panel.services()};
    body.resize(300, 600);
    body.setViewFactory([](const ColumnItemSlot& slot, QWidget* parent) { return new FixedView(slot.id(), 40, parent); });
    body.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&body));
    ColumnScrollBody::Content content;
    content.history = makeSlots(30, ColumnItemSlot::Role::row);
    body.setContent(content);
    // The pointer comes to rest on the third row: the window is told, as on screen.
    const QWidget* rested = body.viewFor(content.history[2].id());
    ASSERT_NE(rested, nullptr);
    // The third row's centre, in screen coordinates. The position given by the fake and the one in
    // the event below have to agree.
    screens.pointerAt = rested->mapToGlobal(rested->rect().center());
    const QPointF inWindow = body.windowHandle()->mapFromGlobal(QPointF(screens.pointerAt));
    QMouseEvent moved(
        QEvent::MouseMove, inWindow, inWindow, QPointF(screens.pointerAt), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent to the window and not to the widget, so that Qt works out the widget under the pointer
    // and marks the viewport as entered.
    QApplication::sendEvent(body.windowHandle(), &moved);
    ASSERT_TRUE(body.viewport()->underMouse());

    ColumnScrollBody::Content searched = content;
    searched.searching = true;
    ColumnScrollBody::Content narrowed = searched;
    narrowed.history.erase(narrowed.history.begin());
    ColumnScrollBody::Content longer = content;
    longer.history.push_back(makeSlots(1, ColumnItemSlot::Role::row).front());
    // Same items in a search, the first item gone, and one more at the end. Rows stay or move up,
    // so no row can slide down from under the pointer.
    for (const auto* next : {&searched, &narrowed, &longer}) {
        // Reset for each content, because going back to the original at the end of the loop may
        // move rows down and ask for the pointer.
        screens.pointerAsked = 0;
        body.setContent(*next);
        EXPECT_EQ(screens.pointerAsked, 0) << "no item in sight moves down";
        body.setContent(content);
    }

    // A new first item moves every row down but the one under the pointer.
    QWidget* under = body.viewAt(body.viewport()->mapFromGlobal(screens.pointerAt));
    ASSERT_NE(under, nullptr);
    const int underTop = under->y();
    ColumnScrollBody::Content newFirst = content;
    newFirst.history.insert(newFirst.history.begin(), makeSlots(1, ColumnItemSlot::Role::row).front());
    screens.pointerAsked = 0;
    body.setContent(newFirst);
    // Asked once for the whole content, however many rows move.
    EXPECT_EQ(screens.pointerAsked, 1);
    // No rebinder is set, so this view still stands for the same item, and a click at the resting
    // pointer hits what it would have hit before.
    EXPECT_EQ(body.viewAt(body.viewport()->mapFromGlobal(screens.pointerAt)), under);
    EXPECT_EQ(under->y(), underTop) << "the row under the pointer stays where it was";
}

TEST_F(ColumnScrollBodyTest, OnlyAViewThatTookANewSizeLaysTheBodyOutAgain)
{
    // Counts the layout requests that reach the viewport, which is where a view's updateGeometry
    // sends them.
    EventCounter<QEvent::LayoutRequest> counter;
    body.viewport()->installEventFilter(&counter);
    ColumnScrollBody::Content content;
    content.hasPinnedSection = true;
    content.pinnedRegular = makeSlots(2, ColumnItemSlot::Role::row, true);
    content.history = makeSlots(4, ColumnItemSlot::Role::row);
    // The section is opened first, so the pins are in sight when they are placed. 120 is more than
    // the two of them need.
    body.setPinnedDisplayedHeight(120);
    body.setContent(content);
    // Any request that showing or placing the views had posted would arrive here and mean a
    // second, needless layout.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.count, 0) << "the layout placed and measured the views it showed";
    ASSERT_EQ(made, 6);

    // A history view that grows moves the ones below it.
    auto* first = dynamic_cast<FixedView*>(body.viewFor(content.history[0].id()));
    ASSERT_NE(first, nullptr);
    const int secondTop = body.viewFor(content.history[1].id())->y();
    first->setHeight(70);
    QCoreApplication::sendPostedEvents();
    // One request for one changed view, and the layout that follows sends none itself.
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(first->height(), 70);
    // The view went from 40 to 70, so the row below moves by the difference.
    EXPECT_EQ(body.viewFor(content.history[1].id())->y(), secondTop + 30);
}

// A shown body on a fake clock whose views are 40 high, counting the views made.
class TimedBodyTest : public ::testing::Test {
protected:
    // Here the role makes no difference to the height. The clock stands still unless a test
    // advances it, so work put off to later turns can be counted turn by turn.
    TimedBodyTest()
    {
        body.resize(300, 600);
        body.setViewFactory([this](const ColumnItemSlot& slot, QWidget* parent) {
            ++made;
            return new FixedView(slot.id(), 40, parent);
        });
        body.show();
    }

    // Comes first, so that it is in place before the services and the body that run on it, and
    // outlives both.
    FakeClock clock;
    TestPanelServices panel;
    ColumnScrollBody body{panel.services()};
    int made = 0;
};

TEST_F(TimedBodyTest, APinnedSectionThatASearchClosesAndOpensAgainShowsItsPinsWithoutShowingThemAgain)
{
    using namespace std::chrono_literals;
    ColumnScrollBody::Content searched;
    searched.searching = true;
    searched.hasPinnedSection = true;
    searched.pinnedRegular = makeSlots(3, ColumnItemSlot::Role::row, true);
    searched.history = makeSlots(2, ColumnItemSlot::Role::row);
    body.setContent(searched, false, 30);
    QWidget* pin = body.viewFor(searched.pinnedRegular[0].id());
    // The clip is the pinned section's own widget. The test keeps it to tell a section of height 0
    // from one that is hidden.
    QWidget* clip = pin->parentWidget();
    ASSERT_TRUE(inSight(*pin));
    EventCounter<QEvent::Show> shows;
    pin->installEventFilter(&shows);

    // The next key matches no pin, and the one after brings them back.
    ColumnScrollBody::Content narrowed = searched;
    narrowed.hasPinnedSection = false;
    narrowed.pinnedRegular.clear();
    body.setContent(narrowed, false, 0);
    // More than the wait for later turns, so a hiding that was put off would have happened by now.
    // During a search it must not, as the next key may open the section again.
    clock.advance(ColumnScrollBody::laterTurnWait + 10ms);
    EXPECT_EQ(clip->height(), 0) << "closed, the section shows nothing";
    EXPECT_EQ(body.viewFor(searched.pinnedRegular[0].id()), nullptr);
    body.setContent(searched, false, 30);
    EXPECT_EQ(body.viewFor(searched.pinnedRegular[0].id()), pin) << "the pin's view came back";
    EXPECT_TRUE(inSight(*pin));
    EXPECT_EQ(shows.count, 0) << "neither the pin nor its section was shown again";

    // The search ends with the section closed: it and its pins are hidden after the paint.
    body.setContent(narrowed, false, 0);
    ColumnScrollBody::Content ended = narrowed;
    // Just the flag changes, and that is the signal to hide what the search had left shown at
    // height 0.
    ended.searching = false;
    body.setContent(ended, false, 0);
    // Still shown right after the content, since hiding it is left to a later turn. Once the clock
    // has passed the wait, it is hidden.
    EXPECT_TRUE(clip->isVisibleTo(body.viewport()));
    clock.advance(ColumnScrollBody::laterTurnWait + 10ms);
    EXPECT_FALSE(clip->isVisibleTo(body.viewport()));
}

TEST_F(TimedBodyTest, TheTurnsAfterANewContentWaitUntilItIsPaintedOrForAWhileWhenNothingPaints)
{
    using namespace std::chrono_literals;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&body));
    ColumnScrollBody::Content first;
    first.history = makeSlots(40, ColumnItemSlot::Role::row);
    body.setContent(first);
    // Items 0 to 14: the last of them starts at 570 and is cut by the edge at 600.
    ASSERT_EQ(made, 15);
    clock.advance(10ms);
    EXPECT_EQ(made, 15) << "nothing below the visible part before the new content painted";
    // Paints at once, inside the call. The body then knows that its content is on screen, but
    // still waits for the event loop to come to rest.
    body.viewport()->repaint();
    clock.advance(1ms);
    EXPECT_EQ(made, 15) << "nor before the event loop waits after the paint";
    // A real loop for 5 ms, as the fake clock cannot make the event loop wait. The turn after it
    // is then started by the clock.
    QEventLoop wait;
    QTimer::singleShot(5, &wait, &QEventLoop::quit);
    wait.exec();
    clock.advance(1ms);
    EXPECT_EQ(made, 16) << "the first view below comes in the turn after that";

    // Another content, not painted: its views below come after the wait,
    // and its old views, out of sight at once, are deleted a few a turn.
    std::vector<QPointer<QWidget>> old;
    for (const ColumnItemSlot& slot : first.history)
        if (QWidget* view = body.viewFor(slot.id()))
            old.emplace_back(view);
    ColumnScrollBody::Content second;
    second.history = makeSlots(40, ColumnItemSlot::Role::row);
    // Counting begins again, so 15 and 16 below stand for the second content alone.
    made = 0;
    body.setContent(second);
    ASSERT_EQ(made, 15);
    const auto deleted = [&] {
        return std::count_if(old.begin(), old.end(), [](const auto& view) { return view.isNull(); });
    };
    EXPECT_TRUE(std::all_of(old.begin(), old.end(), [](const auto& view) { return view && !inSight(*view); }));
    EXPECT_EQ(deleted(), 0) << "views out of use are deleted in later turns";
    // With no paint to go by, the wait itself is the limit. One millisecond short of it nothing
    // has happened.
    clock.advance(ColumnScrollBody::laterTurnWait - 1ms);
    EXPECT_EQ(made, 15);
    clock.advance(1ms);
    EXPECT_EQ(made, 16);
    // The same turn makes one view and deletes a fixed number of old ones, which keeps each turn
    // short.
    EXPECT_EQ(deleted(), ColumnScrollBody::retiredPerTurn);
    clock.advance(100ms);
    // Later turns work through the rest, and the list of retired views ends up empty.
    EXPECT_EQ(deleted(), std::ssize(old));
    EXPECT_EQ(body.retiredViewCount(), 0);
}

TEST_F(TimedBodyTest, ANewContentShowsItsVisiblePartAtOnceAndMakesTheViewsBelowItOneATurn)
{
    ColumnScrollBody::Content content;
    content.history = makeSlots(40, ColumnItemSlot::Role::row);
    body.setContent(content);
    // 10 + 15 x 40 reaches the viewport's bottom at 600: items 0 to 14 show.
    const auto hasView = [&](int i) { return body.viewFor(content.history[std::size_t(i)].id()) != nullptr; };
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(hasView(i)) << i;
    EXPECT_EQ(made, 15) << "nothing below the visible part yet";

    std::vector<int> perTurn;
    // Runs until no timer is left, with 100 steps as a stop in case the body keeps starting new
    // ones.
    for (int step = 0; step < 100 && clock.pendingTimers() > 0; ++step) {
        const int before = made;
        clock.advance(std::chrono::milliseconds(1));
        // Steps that make nothing, such as those in the wait before the first turn, are left out
        // of the list.
        if (made != before)
            perTurn.push_back(made - before);
    }
    // The 15 visible views and ten more make 25, the items up to index 24.
    EXPECT_EQ(perTurn, std::vector<int>(10, 1)) << "one a turn until the overscan below is made";
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(hasView(i)) << i;
    EXPECT_FALSE(hasView(25)) << "beyond the overscan no view is made";
}

TEST_F(TimedBodyTest, AViewMadeBelowTheVisiblePartPaintsNothing)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&body));
    ColumnScrollBody::Content content;
    content.history = makeSlots(40, ColumnItemSlot::Role::row);
    body.setContent(content);
    // Paint first, then let the loop come to rest, so that a single millisecond on the clock is
    // enough to start the next turn.
    body.viewport()->repaint();
    QEventLoop wait;
    QTimer::singleShot(5, &wait, &QEventLoop::quit);
    wait.exec();
    ASSERT_EQ(made, 15);
    // Repaints the window system asked for during the wait (a late expose
    // on a loaded machine) may still be queued: they go first.
    QCoreApplication::sendPostedEvents();

    // Set up after the queue is empty, so what it counts can come just from the one view made
    // next.
    SubtreePaintCounter painted(body);
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(made, 16);
    // A repaint caused by showing the new view would be queued, so it is sent before the count is
    // read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(painted.count, 0) << "shown out of sight, not where a new widget stands before it is placed";
}

TEST_F(TimedBodyTest, AViewIsRetargetedOnlyForAnItemItEndsUpShowing)
{
    // Twenty new items come first: most views of the items that stay move
    // out of the kept range. Each view the rebinder is asked to move or turn
    // must end up as the view of that item.
    std::vector<std::pair<QWidget*, QUuid>> retargeted;
    // Notes down each pair of view and item at the moment of rebinding, to be compared with where
    // the views end up.
    body.setViewRebinder([&](QWidget* view, const ColumnItemSlot& slot) {
        static_cast<FixedView*>(view)->id = slot.id();
        retargeted.emplace_back(view, slot.id());
        return true;
    });
    ColumnScrollBody::Content content;
    content.history = makeSlots(40, ColumnItemSlot::Role::row);
    body.setContent(content);
    for (int step = 0; step < 100 && clock.pendingTimers() > 0; ++step)
        clock.advance(std::chrono::milliseconds(1));
    // 15 in sight and ten below, as all the turns have run. The views below are the ones at risk
    // of being moved for nothing.
    ASSERT_EQ(body.madeHistoryViewCount(), 25);

    std::vector<ColumnItemSlot> next = makeSlots(20, ColumnItemSlot::Role::row);
    // The old items follow the 20 new ones, and the list's size before each insertion is the new
    // place: the first old item gets 20, the last 59.
    for (const ColumnItemSlot& slot : content.history)
        next.push_back({slot.item, static_cast<int>(next.size()), false, slot.role});
    content.history = next;
    body.setContent(content);
    // Without this check the loop would pass on an empty list.
    ASSERT_FALSE(retargeted.empty());
    // Rebinding costs work, so a view that is rebound and then dropped, or rebound twice, is
    // caught here.
    for (const auto& [view, id] : retargeted)
        EXPECT_EQ(body.viewFor(id), view) << "a view was moved to an item it does not show";
}

TEST_F(TimedBodyTest, ANewContentPaintsOnceWithTheViewsItShowsAndTheirNewParts)
{
    // Views turned into views of other items or moved to a new place show
    // new parts (as a row its number badge), and the pinned section shows
    // its bar: Qt paints what is shown in a later turn, after the layout's
    // own paint. Everything paints in the layout's turn, once.
    body.setViewRebinder([](QWidget* view, const ColumnItemSlot& slot) {
        static_cast<FixedView*>(view)->id = slot.id();
        (new QWidget(view))->show();
        return true;
    });
    body.setPinnedHeaderBar(new FixedView(QUuid(), 20, nullptr));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&body));
    ColumnScrollBody::Content content;
    content.history = makeSlots(10, ColumnItemSlot::Role::row);
    body.setContent(content);
    // Several rounds, because handling one round of events may post others. After them no paint
    // from the first content is left to be counted.
    const auto settle = [] {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    };
    settle();

    // Five items leave, five new ones come after the others, and a pinned section appears.
    content.history.erase(content.history.begin(), content.history.begin() + 5);
    // The five rows that stay had places 5 to 9 and now get 0 to 4, so their views go through the
    // rebinder too.
    for (ColumnItemSlot& slot : content.history)
        slot.itemIndex = *slot.itemIndex - 5;
    const std::vector<ColumnItemSlot> added = makeSlots(10, ColumnItemSlot::Role::row);
    // Taking the second half of ten new slots gives places 5 to 9, which carry on from the rows
    // that stayed.
    content.history.insert(content.history.end(), added.begin() + 5, added.end());
    content.hasPinnedSection = true;
    SubtreePaintCounter painted(*body.viewport());
    // The content comes in a turn of the event loop while the window has a
    // paint waiting already, as a search result after the field's new text.
    body.viewport()->update(QRect(0, 0, 1, 1));
    // Queued, so the content is set from within the event loop with the paint already pending, and
    // not before the loop runs.
    QMetaObject::invokeMethod(
        &body, [&] { body.setContent(content); }, Qt::QueuedConnection);
    settle();
    // Looks at the viewport's own paints: the waiting one, the layout and the new parts have to
    // come together in one.
    EXPECT_EQ(painted.ownCount, 1);
}
