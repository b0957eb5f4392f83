/*
 * Opens the menus of rows, tiles and the single-character button in a whole panel view, and also
 * covers a new copy arriving, a pin dragged to another place and the shortcut that folds History.
 * The fixture fills an in-memory store, builds the view on it, and offers helpers to find an
 * item's widget by its text, open its menu and choose from it. New items are inserted and saved,
 * then the event loop runs until the columns follow. Pins and deletions chosen from a menu are
 * delayed, so tests advance the fake clock until the result holds.
 */
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/Columns/CategoryColumn.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/GridItemCell.h"
#include "Panel/Rows/LabelEditState.h"
#include "Panel/Rows/PreviewPresenter.h"
#include "Panel/State/Layout/HistoryColumnToggle.h"
#include "Panel/Rows/SingleCharButton.h"
#include "Panel/Columns/ColumnScrollBody.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Drag/ItemDragState.h"
#include "Panel/State/Items/CategoryCache.h"
#include "Panel/State/PanelController.h"
#include "Panel/Views/ClipboardPanelView.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/TestPanelServices.h"
#include "support/ExpectLog.h"
#include "support/FakeClock.h"
#include "support/PanelTestItems.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The panel view over a store in memory, with a text, two colours shown as
// tiles and a pinned single character; its item views' menus are opened
// with a right click and chosen from with the keys, as a user does.
class PanelItemMenus : public ::testing::Test {
protected:
    PanelItemMenus()
        : store(ObjectStore::openInMemory({&ClipboardItem::entityDescription()}))
        , controller(nullptr, panel.clock(), panel.stagingDeadlines())
    {
        AppSettings::shared().setHistoryLimit(50);
        // A shared setting that lasts beyond the fixture: the destructor puts it back to list. It
        // is set before the view is built, so the colours show as tiles from the start.
        AppSettings::shared().setColorsViewMode(AppSettings::ColumnViewMode::grid);
        add({"first note", "text", 1});
        add({"#FF0000", "color", 2})->setColorHex(QStringLiteral("#FF0000"));
        add({"#00FF00", "color", 3})->setColorHex(QStringLiteral("#00FF00"));
        add({"x", "text", 4, true});
        EXPECT_TRUE(store->mainContext().save());
        QCoreApplication::processEvents();
        view = std::make_unique<ClipboardPanelView>(controller, store->mainContext(), panel.services());
        view->resize(800, 420);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }
    ~PanelItemMenus() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        view.reset();
        AppSettings::shared().setColorsViewMode(AppSettings::ColumnViewMode::list);
    }

    // Inserts without saving: the caller may still change the returned item and has to save before
    // the view can be expected to show it.
    std::shared_ptr<ClipboardItem> add(const PanelTestItems::Spec& spec)
    {
        auto item = PanelTestItems::make(spec);
        store->mainContext().insert(item);
        return item;
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Lets the delayed pin and delete of the panel run until done holds.
    bool runUntil(const std::function<bool()>& done)
    {
        // Moves the clock at most 40 times by 100 ms, 4 seconds in all. The condition is tested
        // before the first step, so nothing advances when it already holds.
        for (int i = 0; i < 40 && !done(); ++i) {
            clock.advance(100ms);
            settle();
        }
        return done();
    }
    // Fetches anew, so the answer is the store's and not a column's. Null when no item has the
    // text or the fetch fails.
    std::shared_ptr<ClipboardItem> stored(const QString& text) const
    {
        for (const auto& item : store->mainContext().fetch<ClipboardItem>().value_or(ClipboardItemList{}))
            if (item->textContent() == text)
                return item;
        return nullptr;
    }
    bool isPinned(const QString& text) const
    {
        const auto item = stored(text);
        // No unsaved changes may be left, or the pin would be set in memory and not stored.
        return item && item->isPinned() && !store->mainContext().hasChanges();
    }
    // The panel hides the item at once and deletes it from the store a
    // moment later, through the capture engine, which this test has not.
    bool deletionAsked(const QString& text) const
    {
        const auto item = stored(text);
        return item && view->state().pendingDeletionIds().contains(item->id());
    }
    QWidget* rowShowing(const QString& text) const
    {
        for (ClipboardItemRow* row : view->findChildren<ClipboardItemRow*>())
            if (row->isVisible() && row->item()->textContent() == text)
                return row;
        return nullptr;
    }
    // A label is edited on a pin the user sees: the pins of its column are opened.
    void openPinsOf(const QString& title)
    {
        view->state().setPinnedExpandedCategories({title});
        view->relayout();
        settle();
    }
    QWidget* tileShowing(const QString& text) const
    {
        for (GridItemCell* tile : view->findChildren<GridItemCell*>())
            if (tile->isVisible() && tile->caption() == text)
                return tile;
        return nullptr;
    }
    QWidget* singleCharacter() const
    {
        const auto buttons = view->findChildren<SingleCharButton*>();
        return buttons.size() == 1 ? buttons.front() : nullptr;
    }
    // Right-clicks the item view and, once its menu shows, runs whileOpen
    // with it: at once when the menu pops up, from inside its loop when it
    // blocks.
    void withMenuOf(QWidget* itemView, const std::function<void(QMenu*)>& whileOpen)
    {
        // The timer is set before the click because a menu that blocks keeps sendEvent from
        // returning; the timer then fires inside the menu's loop. If the menu does not block,
        // qWaitFor below runs it. The lambda refers to ran and whileOpen, so the function should
        // not return before it has fired.
        bool ran = false;
        QTimer::singleShot(0, view.get(), [&] {
            ran = true;
            // Null when no menu came up; whileOpen has to cope with that.
            whileOpen(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        });
        const QPoint centre = itemView->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, centre, itemView->mapToGlobal(centre));
        QApplication::sendEvent(itemView, &click);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 2000));
    }
    // Moves to the entry with the keys and takes it with Return.
    static void choose(QMenu* menu, const QString& title)
    {
        // A failed ASSERT leaves this function alone, and the calling test goes on.
        ASSERT_NE(menu, nullptr) << "no menu is open to choose \"" << title.toStdString() << "\" from";
        for (QAction* action : menu->actions()) {
            if (action->text() == title) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "the menu has no \"" << title.toStdString() << "\"";
    }

    // Declared first, so it is in place before the view is built and lasts until the view is gone.
    ExpectLog offscreen{QStringLiteral("does not support (raise|grabbing the keyboard)|"
                                       "an item could not be deleted from the history")};
    FakeClock clock;
    std::shared_ptr<ObjectStore> store;
    TestPanelServices panel;
    PanelController controller;
    std::unique_ptr<ClipboardPanelView> view;
};

TEST_F(PanelItemMenus, AChoiceThatDropsTheItemsOwnViewActsOnTheItem)
{
    struct Case {
        const char* what;
        std::function<QWidget*()> itemView;
        QString entry;
        std::function<bool()> done;
    };
    // The cases run on one panel and build on each other: the first pins #FF0000, and the second
    // deletes the same item as a pinned tile. Their order has to stay.
    const Case cases[] = {
        {"Pin on a tile", [this] { return tileShowing(QStringLiteral("#FF0000")); }, QStringLiteral("Pin"),
            [this] { return isPinned(QStringLiteral("#FF0000")); }},
        {"Delete on a pinned tile", [this] { return tileShowing(QStringLiteral("#FF0000")); }, QStringLiteral("Delete"),
            [this] { return deletionAsked(QStringLiteral("#FF0000")); }},
        {"Delete on a single character", [this] { return singleCharacter(); }, QStringLiteral("Delete"),
            [this] { return deletionAsked(QStringLiteral("x")); }},
        {"Delete on a row", [this] { return rowShowing(QStringLiteral("first note")); }, QStringLiteral("Delete"),
            [this] { return deletionAsked(QStringLiteral("first note")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* itemView = c.itemView();
        ASSERT_NE(itemView, nullptr);
        // Set up before the choice, since itemView dangles once the panel has dropped the widget.
        QPointer<QWidget> watched(itemView);
        withMenuOf(itemView, [&](QMenu* menu) { choose(menu, c.entry); });
        EXPECT_TRUE(runUntil(c.done));
        EXPECT_TRUE(runUntil([&] { return watched.isNull(); })) << "the choice dropped the view that opened the menu";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(PanelItemMenus, ACopyArrivingUnderAnOpenRowMenuLeavesItOpenAndItsDeleteDeletesTheItem)
{
    QPointer<QWidget> row(rowShowing(QStringLiteral("first note")));
    ASSERT_TRUE(row);
    withMenuOf(row, [&](QMenu* menu) {
        ASSERT_NE(menu, nullptr);
        // 10 is above the numbers of the other items, so this one comes in as the newest while the
        // menu is open.
        add({"a copy that arrives", "text", 10});
        ASSERT_TRUE(store->mainContext().save());
        ASSERT_TRUE(QTest::qWaitFor([&] { return rowShowing(QStringLiteral("a copy that arrives")) != nullptr; }));
        EXPECT_EQ(rowShowing(QStringLiteral("first note")), row.data()) << "the row stays and moves with its item";
        ASSERT_EQ(QApplication::activePopupWidget(), menu) << "the menu stays open";
        choose(menu, QStringLiteral("Delete"));
    });
    EXPECT_TRUE(runUntil([this] { return deletionAsked(QStringLiteral("first note")); }));
    EXPECT_FALSE(deletionAsked(QStringLiteral("a copy that arrives")));
}

} // namespace

namespace {

class PanelRowsUnderPointer : public PanelItemMenus { };

TEST_F(PanelRowsUnderPointer, ACopyArrivingLeavesTheRowUnderARestingPointerInPlace)
{
    // The numbers run from 0 down to -9, so these notes are older than the first note at 1 and
    // line up below it.
    for (int i = 0; i < 10; ++i)
        add({QStringLiteral("older note %1").arg(i), "text", -i});
    ASSERT_TRUE(store->mainContext().save());
    settle();
    QWidget* row = rowShowing(QStringLiteral("first note"));
    ASSERT_NE(row, nullptr);
    const QPoint pointer = row->mapToGlobal(row->rect().center());
    // The pointer comes to rest there: the window is told, as on screen.
    QCursor::setPos(pointer);
    const QPointF inWindow = row->window()->mapFromGlobal(QPointF(pointer));
    QMouseEvent moved(QEvent::MouseMove, inWindow, inWindow, QPointF(pointer), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(row->window()->windowHandle(), &moved);
    // Goes by the fixed screen point rather than by the widget, so it names whichever item is
    // there after the column has changed.
    const auto underPointer = [&]() -> QString {
        for (ClipboardItemRow* shown : view->findChildren<ClipboardItemRow*>())
            if (shown->isVisible() && shown->rect().contains(shown->mapFromGlobal(pointer)))
                return shown->item()->textContent().value_or(QString());
        return {};
    };
    ASSERT_EQ(underPointer(), QStringLiteral("first note"));

    add({"a copy that arrives", "text", 10});
    ASSERT_TRUE(store->mainContext().save());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowShowing(QStringLiteral("a copy that arrives")) != nullptr; }));
    EXPECT_EQ(underPointer(), QStringLiteral("first note")) << "the new item came in above without moving the row";
}

} // namespace

namespace {

class PanelPinReorder : public PanelItemMenus { };

TEST_F(PanelPinReorder, ADroppedPinIsStoredAndShownInItsNewPlaceAtOnce)
{
    // With the fixture's pinned "x" the Text column now has three pins, numbered 4, 5 and 6.
    const auto older = add({"older pin", "text", 5, true});
    const auto newer = add({"newer pin", "text", 6, true});
    ASSERT_TRUE(store->mainContext().save());
    settle();
    CategoryColumn* text = nullptr;
    for (CategoryColumn* column : view->shownColumns())
        if (column->inputs().title == ColumnTitles::text)
            text = column;
    ASSERT_NE(text, nullptr);
    // A pin without a frame reads as an empty rectangle at 0, so two missing pins fail the strict
    // comparison below.
    const auto frameOf = [&](const auto& item) { return text->body()->pinnedFrame(item->id()).value_or(QRect()); };
    ASSERT_LT(frameOf(older).top(), frameOf(newer).top()) << "the older pin comes first";

    ItemDragState& drag = *panel.services().dragState;
    // The column takes the dragged item from the shared state, so it has to be set before the move
    // and cleared after the drop.
    drag.setDraggingItemID(older->id());
    // A quarter of the height below the middle puts the pointer in the lower half of the newer
    // pin, which means after it: in a frame 40 high, 10 pixels under the centre.
    text->pinnedDragMoved(frameOf(newer).center() + QPoint(0, frameOf(newer).height() / 4));
    text->pinnedDropped();
    drag.setDraggingItemID({});

    // No settle() comes before these checks, so storing and showing have to be finished when
    // pinnedDropped() returns.
    EXPECT_FALSE(store->mainContext().hasChanges()) << "the new order is stored at once";
    EXPECT_GT(frameOf(older).top(), frameOf(newer).top()) << "and shown at once";
    const auto character = stored(QStringLiteral("x"));
    ASSERT_TRUE(character);
    // The new order is x, newer, older, and the times follow it: now, one second later, two
    // seconds later.
    EXPECT_EQ(character->pinnedTimestamp(), clock.now()) << "every pin of the column, from now on, a second apart";
    EXPECT_EQ(newer->pinnedTimestamp(), clock.now().addSecs(1));
    EXPECT_EQ(older->pinnedTimestamp(), clock.now().addSecs(2));
}

} // namespace

namespace {

// Records what the panel asks of the hover preview.
class RecordingPresenter final : public PreviewPresenter {
public:
    // The caller hands the content over, so it is deleted here to avoid a leak.
    void show(const QUuid&, QWidget* content, const QRectF&) override { delete content; }
    void hide(bool animated) override { hides.push_back(animated); }
    void scheduleHide() override { }
    std::optional<QUuid> currentItemId() const override { return std::nullopt; }
    // One entry per hide() call, holding its animated flag; scheduleHide() leaves no trace here.
    std::vector<bool> hides;
};

class PanelHistoryToggle : public PanelItemMenus {
protected:
    PanelHistoryToggle() { PreviewPresenter::install(&presenter); }
    ~PanelHistoryToggle() override
    {
        // Taken out before presenter is destroyed, so that the view, which the base destructor
        // frees later, cannot reach a dead object. An edit still open is ended while the view
        // exists.
        PreviewPresenter::install(nullptr);
        if (view)
            view->labelEdits().reset();
    }
    void pressCtrlB()
    {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : static_cast<QWidget*>(view->searchField()), Qt::Key_B, Qt::ControlModifier);
        settle();
    }
    RecordingPresenter presenter;
};

TEST_F(PanelHistoryToggle, CtrlBLeavesHistoryAloneWhileALabelIsEditedAndClosesThePreviewAtOnceWhenItFolds)
{
    add({"labelled pin", "text", 5, true});
    ASSERT_TRUE(store->mainContext().save());
    settle();
    openPinsOf(QStringLiteral("Text"));
    auto* row = qobject_cast<ClipboardItemRow*>(rowShowing(QStringLiteral("labelled pin")));
    ASSERT_NE(row, nullptr);
    view->activateWindow();
    row->startLabelEdit();
    // Waits for the field, so that the shortcut arrives during the edit and not before it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->labelEdits().isLabelFieldReady(); }));
    pressCtrlB();
    EXPECT_FALSE(controller.isHistoryCollapsed()) << "a label edit keeps the History column";
    EXPECT_TRUE(presenter.hides.empty());

    // Ends the edit and moves the focus, so the same shortcut is now free to fold History.
    view->labelEdits().reset();
    view->searchField()->setFocus();
    pressCtrlB();
    EXPECT_TRUE(controller.isHistoryCollapsed());
    EXPECT_EQ(presenter.hides, std::vector<bool>{false}) << "the preview closes without its fade";
}

} // namespace

namespace {

TEST_F(PanelHistoryToggle, ARightClickWhileALabelIsEditedOpensNoMenuAndTheEditGoesOn)
{
    add({"labelled pin", "text", 5, true});
    ASSERT_TRUE(store->mainContext().save());
    settle();
    openPinsOf(QStringLiteral("Text"));
    auto* row = qobject_cast<ClipboardItemRow*>(rowShowing(QStringLiteral("labelled pin")));
    QWidget* other = rowShowing(QStringLiteral("first note"));
    ASSERT_TRUE(row && other);
    view->activateWindow();
    row->startLabelEdit();
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->labelEdits().isLabelFieldReady(); }));

    // Clicks through the native window, as a real press would arrive, where withMenuOf sends a
    // context menu event straight to the widget.
    QTest::mouseClick(view->windowHandle(), Qt::RightButton, {}, other->mapTo(view.get(), other->rect().center()));
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu";
    EXPECT_TRUE(view->labelEdits().isEditing()) << "the edit goes on";
}

} // namespace
