/*
 * Presses and moves the mouse on a shown panel view and checks when a drag of a clipboard item
 * begins and what it carries. Events go to the native window and from there reach the drag
 * coordinator, which remembers the pressed item and starts a session once the pointer has gone
 * more than four pixels. The session runner set by the fixture records the data, picture and
 * dragged id, then reports an ignored drop. A press is ended through the coordinator before the
 * mouse release, or the way to the release point would count as a move.
 */
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/Columns/CategoryColumn.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/LabelEditState.h"
#include "Panel/State/Drag/ItemDragCoordinator.h"
#include "Panel/State/Drag/ItemDragState.h"
#include "Panel/State/PanelController.h"
#include "Panel/Views/ClipboardPanelView.h"
#include "Panel/Views/PanelItemDragHooks.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/TestPanelServices.h"
#include "support/PanelTestItems.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown panel view over a store in memory; drags run through a recorder in
// place of the system's drag loop.
class PanelItemDrag : public ::testing::Test {
protected:
    // What the runner saw while the drag ran. It is copied, because the mime data is destroyed
    // when the runner is done and the dragging id is cleared once the drag ends.
    struct Session {
        QString text;
        QStringList formats;
        QImage picture;
        QUuid draggingID;
    };

    PanelItemDrag()
        : store(ObjectStore::openInMemory({&ClipboardItem::entityDescription()}))
        , controller(nullptr, panel.clock(), panel.stagingDeadlines())
    {
        AppSettings::shared().setHistoryLimit(50);
        for (const PanelTestItems::Spec& spec :
            std::vector<PanelTestItems::Spec>{{"quarterly report", "text", 1}, {"meeting notes", "text", 2}})
            store->mainContext().insert(PanelTestItems::make(spec));
        EXPECT_TRUE(store->mainContext().save());
        view = std::make_unique<ClipboardPanelView>(controller, store->mainContext(), panel.services());
        view->resize(800, 420);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();

        // Returning at once stands for a drop nobody took: Qt::IgnoreAction, with no drag loop to
        // block the test.
        coordinator().setSessionRunner([this](std::unique_ptr<QMimeData> data, const QImage& picture) {
            sessions.push_back({data->text(), data->formats(), picture, panel.services().dragState->draggingItemID()});
            return ItemDragCoordinator::Outcome{Qt::IgnoreAction, QPoint()};
        });
    }
    // A test may have freed the view, and then there is no window to release on. The runner
    // captures this and would outlast sessions inside the services, so it is taken out before the
    // members go.
    ~PanelItemDrag() override
    {
        if (view)
            release();
        coordinator().setSessionRunner({});
    }
    // Away from every row (a release on the pressed row would choose its
    // item); the pointer's way there is no drag.
    void release()
    {
        coordinator().handleMouseUp();
        QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(1, 1));
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QWindow* window() const { return view->windowHandle(); }
    ItemDragCoordinator& coordinator() const { return *panel.services().dragCoordinator; }
    // Hidden rows are skipped; null when no visible row shows the text.
    ClipboardItemRow* row(const QString& text) const
    {
        for (ClipboardItemRow* row : view->findChildren<ClipboardItemRow*>())
            if (row->isVisible() && row->item()->textContent() == text)
                return row;
        return nullptr;
    }
    QPoint centreInWindow(const QWidget* widget) const { return widget->mapTo(view.get(), widget->rect().center()); }
    // A press at start, then moves to start + each offset, in window coordinates.
    void pressAndMove(const QPoint& start, const std::vector<QPoint>& offsets)
    {
        QTest::mousePress(window(), Qt::LeftButton, {}, start);
        // Offsets count from the press, not from the move before.
        for (const QPoint& offset : offsets)
            QTest::mouseMove(window(), start + offset);
        settle();
    }

    std::shared_ptr<ObjectStore> store;
    TestPanelServices panel;
    PanelController controller;
    std::unique_ptr<ClipboardPanelView> view;
    std::vector<Session> sessions;
};

TEST_F(PanelItemDrag, AMoveOverFourPixelsFromARowDragsItsItemWithTheRowAsPicture)
{
    ClipboardItemRow* notes = row(QStringLiteral("meeting notes"));
    ASSERT_NE(notes, nullptr);
    // The distances are 2, exactly 4, about 4.12 (the root of 17) and about 22. The third is the
    // first above four and starts the drag; the fourth must not start another.
    pressAndMove(centreInWindow(notes), {{2, 0}, {4, 0}, {4, 1}, {20, 10}});

    ASSERT_EQ(sessions.size(), 1u) << "one press starts one drag, however far it goes";
    const Session& session = sessions.front();
    EXPECT_EQ(session.text, QStringLiteral("meeting notes"));
    EXPECT_EQ(session.draggingID, notes->item()->id()) << "the columns see the item as dragged while the drag runs";
    EXPECT_FALSE(panel.services().dragState->isDragging()) << "and no longer once it ended";
    EXPECT_EQ(session.picture.deviceIndependentSize().width(), notes->width()) << "the row's own width";
    EXPECT_NE(session.picture.size(), ItemDragCoordinator::pillSize) << "a drawn row, not the fallback pill";
    bool drawn = false;
    for (int y = 0; y < session.picture.height() && !drawn; ++y)
        for (int x = 0; x < session.picture.width() && !drawn; ++x)
            drawn = qAlpha(session.picture.pixel(x, y)) > 0;
    EXPECT_TRUE(drawn) << "the picture shows the row's text";
}

TEST_F(PanelItemDrag, NoDragStartsWhereThePressFindsNoItemOrEditingBlocksIt)
{
    struct Case {
        const char* what;
        // Called in each round, as the rows are looked up at the time of the press.
        std::function<QPoint()> start;
        bool labelEditing;
    };
    const std::vector<Case> cases{
        {"a move of exactly 4 px", [&] { return centreInWindow(row(QStringLiteral("meeting notes"))); }, false},
        {"a press in the search field", [&] { return centreInWindow(view->searchField()); }, false},
        {"a press while a label is edited", [&] { return centreInWindow(row(QStringLiteral("quarterly report"))); }, true},
    };
    for (const Case& c : cases) {
        view->labelEdits().setIsEditing(c.labelEditing);
        const QPoint start = c.start();
        // The moves are picked by the wording of the case, so the "a press in" prefix has to stay.
        // The search field and label cases go 30 pixels, far enough that distance cannot be what
        // stops them; the first case stays at exactly 4 in three directions.
        const std::vector<QPoint> moves = c.labelEditing || std::string_view(c.what).starts_with("a press in")
            ? std::vector<QPoint>{{30, 0}}
            : std::vector<QPoint>{{4, 0}, {0, 4}, {-4, 0}};
        pressAndMove(start, moves);
        EXPECT_TRUE(sessions.empty()) << c.what;
        release();
        sessions.clear();
    }
}

TEST_F(PanelItemDrag, APressOnAControlOfTheWindowLyingOverARowDragsNothing)
{
    // In the panel window the resize edges and corners lie over the rows'
    // ends: a press there resizes, it never drags the row beneath.
    QWidget frame;
    frame.resize(800, 420);
    // From here the view is a child of frame, so presses go to the frame's window and points are
    // mapped to the frame.
    view->setParent(&frame);
    view->setGeometry(frame.rect());
    auto* edge = new QWidget(&frame);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    settle();
    coordinator().setPanelWindow(frame.windowHandle());
    ClipboardItemRow* notes = row(QStringLiteral("meeting notes"));
    ASSERT_NE(notes, nullptr);
    const QPoint centre = notes->mapTo(&frame, notes->rect().center());
    // The strip is 60 by 12 around the row's centre. It reaches about 30 pixels to each side, so
    // the second press, 40 to the right, lands on the row itself.
    edge->setGeometry(QRect(centre - QPoint(30, 6), QSize(60, 12)));
    edge->raise();
    edge->show();

    const auto pressAndDrag = [&](const QPoint& start) {
        QTest::mousePress(frame.windowHandle(), Qt::LeftButton, {}, start);
        QTest::mouseMove(frame.windowHandle(), start + QPoint(20, 10));
        coordinator().handleMouseUp();
        QTest::mouseRelease(frame.windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
    };
    pressAndDrag(centre);
    EXPECT_TRUE(sessions.empty()) << "the press was the edge's";
    pressAndDrag(centre + QPoint(40, 0));
    EXPECT_EQ(sessions.size(), 1u) << "beside the edge the row drags as ever";
    // frame is the view's parent and would delete it at the end of the scope, while the unique_ptr
    // would delete it again. Freeing the view first takes it out of the frame.
    view.reset();
}

TEST_F(PanelItemDrag, ADraggedItemDeletedBeforeTheThresholdStartsNothing)
{
    ClipboardItemRow* report = row(QStringLiteral("quarterly report"));
    ASSERT_NE(report, nullptr);
    const QPoint start = centreInWindow(report);
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    store->mainContext().remove(report->item());
    ASSERT_TRUE(store->mainContext().save());
    // Ten pixels is past the threshold, so the missing item is what keeps the drag from starting.
    QTest::mouseMove(window(), start + QPoint(10, 0));
    EXPECT_TRUE(sessions.empty());
    EXPECT_FALSE(coordinator().pendingItemID()) << "later moves of the press do nothing either";
}

TEST_F(PanelItemDrag, AViewGoingAwayLeavesTheCoordinatorWithoutItsWindow)
{
    ClipboardItemRow* notes = row(QStringLiteral("meeting notes"));
    ASSERT_NE(notes, nullptr);
    const QPoint start = centreInWindow(notes);
    // window() goes through view, so the handle has to be fetched before the reset.
    QWindow* oldWindow = window();
    view.reset();
    coordinator().handleMouseDown(oldWindow, start);
    EXPECT_FALSE(coordinator().pendingItemID()) << "the freed view's markers are not asked";
}

} // namespace
