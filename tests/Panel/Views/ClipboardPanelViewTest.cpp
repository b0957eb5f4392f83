/*
 * Drives a whole ClipboardPanelView through its widgets, keys and notifications and reads back
 * what its columns, tabs, selection and paint events say. The PanelView fixture saves six items in
 * an in-memory store, lays the view over it and shows it at 800 by 420; a test then makes a
 * change, calls settle() so that posted work runs, and compares. The painting tests count paint
 * events with event filters, or render the view whole and in pieces and compare the images.
 * Settings and the palette are shared by the whole process, so the banner and dark tests put them
 * back.
 */
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Layout/HistoryColumnToggle.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/Views/ClipboardPanelView.h"
#include "Panel/Rows/RowImageCache.h"
#include "Panel/Columns/CategoryColumn.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Columns/ClearConfirmation.h"
#include "Panel/Columns/PanelBackdrop.h"
#include "Look/SharedLook.h"
#include "Panel/State/Layout/HistoryToggleFades.h"
#include "Panel/Columns/ColumnScrollBody.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Panel/Rows/ItemNumberBadge.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Panel/Views/PanelBannerView.h"
#include "Panel/Views/TabButton.h"
#include "Panel/Views/TabStrip.h"
#include "Panel/Views/ClickThroughLayer.h"
#include "Panel/Views/DraggableOverlay.h"
#include "Model/NotificationNames.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "Panel/State/Staging/ColumnPrebuild.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "support/DarkPalette.h"
#include "support/TestPanelServices.h"
#include "support/FakeClock.h"
#include "support/FakeViewWindow.h"
#include "support/PanelTestItems.h"
#include "support/PaintCounter.h"

#include <QAccessible>
#include <algorithm>
#include <map>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives strings such as "History(5)". The number is how many items the column was handed, not how
// many row widgets it has made.
QStringList titles(const QList<CategoryColumn*>& views)
{
    QStringList result;
    for (const CategoryColumn* view : views)
        result << QStringLiteral("%1(%2)").arg(view->inputs().title).arg(view->inputs().items.size());
    return result;
}

// The selected tab stands in brackets, as in "[History]", so one list comparison checks the tabs,
// their order and the selection.
QStringList tabTitles(const TabStrip& strip)
{
    QStringList result;
    for (const TabButton* button : strip.buttons())
        result << (button->isSelected() ? QStringLiteral("[%1]") : QStringLiteral("%1")).arg(button->text());
    return result;
}

// The panel view over a store in memory holding a mixed history.
class PanelView : public ::testing::Test {
protected:
    PanelView()
        : store(ObjectStore::openInMemory({&ClipboardItem::entityDescription()}))
        , controller(nullptr, panel.clock(), panel.stagingDeadlines())
        , view(controller, store->mainContext(), panel.services())
    {
        // The settings outlive a test, so the fixture sets these two anew for each one.
        AppSettings::shared().setDetectCode(true);
        AppSettings::shared().setHistoryLimit(50);
        for (const PanelTestItems::Spec& spec : std::vector<PanelTestItems::Spec>{{"quarterly report", "text", 1},
                 {"https://example.org/report", "link", 2}, {"#ff8800", "color", 3}, {"int main() {}", "code", 4},
                 {"pinned note", "text", 5, true}, {"meeting notes", "text", 6}})
            store->mainContext().insert(PanelTestItems::make(spec));
        // The view already exists here and was made over an empty store, so the columns have to
        // appear through its answer to the change, once events run.
        EXPECT_TRUE(store->mainContext().save());
        QCoreApplication::processEvents();
        view.resize(800, 420);
        view.show();
        settle();
    }
    void settle()
    {
        // An event handled in one pass can post more for the next, so one pass is not enough.
        // Nothing here waits for time to go by; what needs a timer is awaited with qWaitFor.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Replaces the field's text as a user does: its old text selected and
    // deleted (an edit, which a clear() by program is not), then the keys.
    void type(const QString& text)
    {
        view.searchField()->selectAll();
        QTest::keyClick(view.searchField(), Qt::Key_Backspace);
        // An empty text sends no keys, so type(QString()) only deletes.
        QTest::keyClicks(view.searchField(), text);
        settle();
    }

    // Members are made in this order and destroyed in reverse: the controller takes the panel's
    // clock and deadlines, and the view takes all three, so the view has to come last and go
    // first.
    std::shared_ptr<ObjectStore> store;
    TestPanelServices panel;
    PanelController controller;
    ClipboardPanelView view;
};

TEST_F(PanelView, ShowsAColumnPerKindSideBySide)
{
    EXPECT_EQ(view.mode(), PanelChrome::Mode::columns);
    // Six items are stored, but the pinned note is left out of History and counted in Text, which
    // gives 5 and 3.
    EXPECT_EQ(titles(view.shownColumns()), (QStringList{"History(5)", "Text(3)", "Code(1)", "Links(1)", "Colors(1)"}));
    EXPECT_TRUE(view.tabStrip()->isHidden());
    const QList<CategoryColumn*> shown = view.shownColumns();
    EXPECT_EQ(shown.at(0)->width(), 160) << "800 px over five columns";
    EXPECT_EQ(shown.at(0)->layout().visual.front()->textContent(), QStringLiteral("meeting notes"));
}

TEST_F(PanelView, TheSearchNarrowsTheColumnsAsTheUserTypes)
{
    type(QStringLiteral("rep ort"));
    // Both the quarterly report and the link hold "rep" and "ort". Side by side a column without
    // results stays, with a count of 0.
    EXPECT_EQ(titles(view.shownColumns()), (QStringList{"History(2)", "Text(1)", "Code(0)", "Links(1)", "Colors(0)"}));
    type(QStringLiteral("nothing like it"));
    EXPECT_EQ(titles(view.shownColumns()), (QStringList{"History(0)", "Text(0)", "Code(0)", "Links(0)", "Colors(0)"}));
    type(QString());
    EXPECT_EQ(titles(view.shownColumns()), (QStringList{"History(5)", "Text(3)", "Code(1)", "Links(1)", "Colors(1)"}));
}

TEST_F(PanelView, AccessibilityClientsAreToldOfTheRowsTheSearchShowsOnly)
{
    // Rows a search takes away wait, still shown, outside their columns for
    // their items to come back; to a screen reader they are not shown.
    const auto rowsTheClientSees = [this] {
        QStringList texts;
        for (ClipboardItemRow* row : view.findChildren<ClipboardItemRow*>()) {
            QAccessibleInterface* listed = QAccessible::queryAccessibleInterface(row);
            // A row counts only if it is visible as a widget and its accessible state does not say
            // invisible; the rows waiting outside their columns pass the first check and must fail
            // the second.
            if (row->isVisible() && listed && !listed->state().invisible)
                texts << row->item()->textContent().value_or(QString());
        }
        // An item has one row in History and one in the column of its kind, and findChildren
        // follows the widget tree, so the list is made unique and sorted before it is compared.
        texts.removeDuplicates();
        texts.sort();
        return texts;
    };
    const QStringList atRest = rowsTheClientSees();
    ASSERT_TRUE(atRest.contains(QStringLiteral("meeting notes")));

    type(QStringLiteral("report"));
    EXPECT_EQ(rowsTheClientSees(), (QStringList{"https://example.org/report", "quarterly report"}));
    const QList<ClipboardItemRow*> rows = view.findChildren<ClipboardItemRow*>();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](ClipboardItemRow* row) {
        return row->isVisible() && row->item()->textContent() == QStringLiteral("meeting notes");
    })) << "the row searched away waits shown for its item";

    // Deleted as a user deletes it; the history glides back to its order and
    // the rows come back into use as it lands.
    type(QString());
    // The glide takes time, which settle() does not wait for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowsTheClientSees() == atRest; }))
        << rowsTheClientSees().join(u',').toStdString();
}

TEST_F(PanelView, LockedInTabsOneColumnFillsThePanelUnderTheStrip)
{
    controller.setIsLockedInTabMode(true);
    settle();
    EXPECT_EQ(view.mode(), PanelChrome::Mode::tabs);
    ASSERT_FALSE(view.tabStrip()->isHidden());
    EXPECT_EQ(tabTitles(*view.tabStrip()), (QStringList{"[History]", "Text", "Code", "Links", "Colors"}));
    EXPECT_EQ(titles(view.shownColumns()), QStringList{"History(5)"});

    QTest::mouseClick(view.tabStrip()->buttons().at(4), Qt::LeftButton);
    settle();
    EXPECT_EQ(tabTitles(*view.tabStrip()), (QStringList{"History", "Text", "Code", "Links", "[Colors]"}));
    EXPECT_EQ(titles(view.shownColumns()), QStringList{"Colors(1)"});
    EXPECT_EQ(view.shownColumns().at(0)->width(), 800);
    EXPECT_TRUE(view.tabStrip()->isViewModeToggleShown()) << "Colors has a list/grid mode";

    type(QStringLiteral("notes"));
    // Only "meeting notes" holds "notes", as "pinned note" lacks the s. Colors has no result, so
    // its tab goes and History takes over as the selected one.
    EXPECT_EQ(tabTitles(*view.tabStrip()), (QStringList{"[History]", "Text"})) << "the selection left the tabs";
    EXPECT_FALSE(view.tabStrip()->isViewModeToggleShown());
}

// The columns, built or hidden, that carry the digits of Ctrl+1…9.
QStringList badgeColumns(const ClipboardPanelView& view)
{
    QStringList result;
    for (const CategoryColumn* column : view.findChildren<CategoryColumn*>()) {
        if (column->environment().columnShowsNumberBadges)
            result << column->inputs().title;
    }
    return result;
}

TEST_F(PanelView, NumberBadgesGoToTheHistoryColumnOrToTheColumnShownAlone)
{
    EXPECT_EQ(badgeColumns(view), QStringList{"History"});
    const QList<CategoryColumn*> shown = view.shownColumns();
    EXPECT_FALSE(shown.at(0)->findChildren<ItemNumberBadge*>().isEmpty()) << "History's first rows have digits";
    EXPECT_TRUE(shown.at(1)->findChildren<ItemNumberBadge*>().isEmpty()) << "Text's rows have none";

    controller.setIsLockedInTabMode(true);
    settle();
    QTest::mouseClick(view.tabStrip()->buttons().at(1), Qt::LeftButton);
    settle();
    // badgeColumns also looks at columns that are hidden, so History may not keep the digits
    // behind the Text column.
    EXPECT_EQ(badgeColumns(view), QStringList{"Text"});
    EXPECT_FALSE(view.shownColumns().at(0)->environment().columnCompactStyle);

    controller.setIsLockedInTabMode(false);
    controller.setIsLockedInCompact(true);
    settle();
    EXPECT_EQ(badgeColumns(view), QStringList{"History"});
    // Compact also shows one column alone, but in the compact style, which a tab does not use.
    EXPECT_TRUE(view.shownColumns().at(0)->environment().columnCompactStyle);
}

TEST_F(PanelView, WhileResizingLiveAColumnThatShowsTheSameOnlyTakesItsNewWidth)
{
    panel.stagingDeadlines().setResizeHoldUntil(StagingDeadlines::Instant{0}); // a tab switch before
    view.relayout();
    CategoryColumn* text = view.shownColumns().at(1);
    EXPECT_FALSE(text->inputs().geometryPassOnly);
    controller.setInLiveResize(true);
    view.resize(900, 420);
    settle();
    // Read after the first live resize has settled, so that only what the second one skips is
    // counted. Each width is a fifth of the panel's: 900 gives 180, 880 gives 176.
    const int skipped = text->skippedRebuilds();
    view.resize(880, 420);
    settle();
    EXPECT_TRUE(text->inputs().geometryPassOnly);
    EXPECT_GT(text->skippedRebuilds(), skipped);
    EXPECT_EQ(text->width(), 176) << "880 px over five columns";
}

TEST_F(PanelView, ASearchResultReachesTheColumnsWithoutTheirReorderAnimation)
{
    EXPECT_FALSE(view.shownColumns().at(0)->inputs().suppressReorderAnimation);
    type(QStringLiteral("notes"));
    ASSERT_FALSE(view.shownColumns().isEmpty());
    EXPECT_TRUE(view.shownColumns().at(0)->inputs().suppressReorderAnimation);
}

// The columns that are built, shown or not, by title with their item count.
QStringList builtColumns(const ClipboardPanelView& view)
{
    QStringList result;
    for (const CategoryColumn* column : view.findChildren<CategoryColumn*>())
        result << QStringLiteral("%1(%2)").arg(column->inputs().title).arg(column->inputs().items.size());
    result.sort();
    return result;
}

TEST_F(PanelView, AsTabsTheColumnsBehindAreBuiltOnePerStepOfThePrebuild)
{
    using namespace std::chrono_literals;
    // A view of its own over the fixture's store, its steps on a fake clock.
    FakeClock clock;
    // The clock stands before the services, controller and view, so it is destroyed after them.
    TestPanelServices onClock;
    PanelController tabs(nullptr, onClock.clock(), onClock.stagingDeadlines());
    ClipboardPanelView tabsView(tabs, store->mainContext(), onClock.services());
    tabsView.resize(800, 420);
    tabsView.show();
    settle();
    EXPECT_EQ(builtColumns(tabsView).size(), 5) << "side by side every column is built at once";
    tabs.setIsLockedInTabMode(true);
    settle();
    EXPECT_EQ(builtColumns(tabsView), QStringList{"History(5)"}) << "none of the others is realised yet";

    tabs.setIsWarmingUpPanel(true);
    tabs.columnPrebuild().startRealizing(tabs.columnStagingOrder());
    // The steps are 100 ms apart. The first goes to History, which is already built, so the count
    // stays 1; the next four add one column each, giving 5 after 500 ms.
    clock.advance(100ms);
    settle();
    EXPECT_EQ(builtColumns(tabsView).size(), 1) << "the first step realises History, which is in front";
    for (int step = 1; step <= 4; ++step) {
        clock.advance(100ms);
        settle();
        EXPECT_EQ(builtColumns(tabsView).size(), 1 + step) << "one column per step";
    }
    EXPECT_EQ(builtColumns(tabsView), (QStringList{"Code(1)", "Colors(1)", "History(5)", "Links(1)", "Text(3)"}));
    EXPECT_EQ(titles(tabsView.shownColumns()), QStringList{"History(5)"});

    // A new copy: the column in front shows it at once, the one behind at its step.
    store->mainContext().insert(PanelTestItems::make({"fresh note", "text", 9}));
    ASSERT_TRUE(store->mainContext().save());
    settle();
    // History counts six at once while Text still counts three; only the next 100 ms bring Text to
    // four.
    EXPECT_EQ(builtColumns(tabsView), (QStringList{"Code(1)", "Colors(1)", "History(6)", "Links(1)", "Text(3)"}));
    clock.advance(100ms);
    settle();
    EXPECT_EQ(builtColumns(tabsView), (QStringList{"Code(1)", "Colors(1)", "History(6)", "Links(1)", "Text(4)"}));
}

TEST_F(PanelView, NarrowWhileResizingGivesTheCompactHistory)
{
    controller.setInLiveResize(true);
    view.resize(260, 420);
    settle();
    // No compact lock is set here; the mode follows from the narrow width during the resize.
    EXPECT_EQ(view.mode(), PanelChrome::Mode::compact);
    EXPECT_EQ(titles(view.shownColumns()), QStringList{"History(5)"});
    EXPECT_TRUE(view.state().isInCompact());
}

TEST_F(PanelView, TheHistoryToggleLandsWithoutAWindowToo)
{
    view.activateWindow();
    view.searchField()->setFocus();
    QTest::keyClick(view.searchField(), Qt::Key_B, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(controller.isHistoryCollapsed());
    // The view was given no panel window, yet the toggle may not hang halfway: once events have
    // run the collapsed state is set and the toggling state is over.
    EXPECT_FALSE(controller.isHistoryToggling());
    EXPECT_EQ(titles(view.shownColumns()), (QStringList{"Text(3)", "Code(1)", "Links(1)", "Colors(1)"}));
}

TEST_F(PanelView, TheUpdateFlagsChooseOneBannerUnderTheSearchBar)
{
    AppSettings& settings = AppSettings::shared();
    EXPECT_EQ(view.banner(), nullptr);
    const int columnsTop = view.shownColumns().at(0)->mapTo(&view, QPoint()).y();
    settings.setShowUpdateSuccessBanner(true);
    settings.setIsUpdateReady(true);
    settle();
    ASSERT_NE(view.banner(), nullptr);
    EXPECT_EQ(view.banner()->type(), BannerType::updateReady) << "the waiting update wins";
    EXPECT_GT(view.shownColumns().at(0)->mapTo(&view, QPoint()).y(), columnsTop) << "the banner pushes the columns down";
    // The success flag is still set, so its banner appears as soon as the other one goes.
    settings.setIsUpdateReady(false);
    settle();
    ASSERT_NE(view.banner(), nullptr);
    EXPECT_EQ(view.banner()->type(), BannerType::updateSuccess);
    // With this both flags are off again, so no banner carries over into another test through the
    // shared settings.
    settings.setShowUpdateSuccessBanner(false);
    settle();
    EXPECT_EQ(view.banner(), nullptr);
    EXPECT_EQ(view.shownColumns().at(0)->mapTo(&view, QPoint()).y(), columnsTop);
}

TEST_F(PanelView, CommandKeysPinThePanelAndAskToClearTheHistory)
{
    view.searchField()->setFocus();
    QTest::keyClick(view.searchField(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(view.state().isPinned());
    EXPECT_TRUE(controller.isPinned());
    QTest::keyClick(view.searchField(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(view.state().showClearConfirmation());
}

TEST_F(PanelView, AnEmptyHistoryShowsNoColumns)
{
    const auto items = store->mainContext().fetch<ClipboardItem>();
    ASSERT_TRUE(items);
    for (const auto& item : *items)
        store->mainContext().remove(item);
    ASSERT_TRUE(store->mainContext().save());
    settle();
    EXPECT_TRUE(view.shownColumns().isEmpty());
    EXPECT_TRUE(view.tabStrip()->isHidden());
}

TEST_F(PanelView, ReturnRunsASlashCommandOnlyWhenTheWholeLowerCasedTextNamesIt)
{
    const std::vector<std::pair<QString, bool>> cases{{"/CLEAR", true}, {"/Clear", true}, {"/clear", true},
        {"/clear ", false}, {"/clear now", false}, {"/clearx", false}, {"/clea", false}};
    for (const auto& [typed, runs] : cases) {
        type(typed);
        // The confirmation that opens is answered "Cancel" without showing.
        ClearConfirmation::setNextAnswer(false);
        QTest::keyClick(view.searchField(), Qt::Key_Return);
        // Checked before events run: settle() then gives the prepared "Cancel", which lowers the
        // flag again.
        EXPECT_EQ(view.state().showClearConfirmation(), runs) << typed.toStdString();
        settle();
        // A command that ran empties the field. Text that only resembles one stays as typed, so
        // the space in "/clear " is not trimmed away.
        EXPECT_EQ(view.searchField()->text(), runs ? QString() : typed) << typed.toStdString();
        EXPECT_FALSE(view.state().selectionState().selectedItemIndex()) << "nothing is selected to paste";
        EXPECT_FALSE(view.state().showClearConfirmation());
    }
    type(QStringLiteral("/clear"));
    ClearConfirmation::setNextAnswer(false);
    QTest::keyClick(view.searchField(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(view.state().showClearConfirmation()) << "the keypad Enter is Return";
    settle();
    // The answer is static and would otherwise be there for the next confirmation, in a later test
    // too.
    ClearConfirmation::setNextAnswer(std::nullopt);
}

TEST_F(PanelView, TheArrowsMoveTheSelectionFromTheSearchFieldAndLeaveItsTextAlone)
{
    type(QStringLiteral("report"));
    const PanelSelectionState& selection = view.state().selectionState();
    // Two results are in History, so there is an index 1 for Down to move to.
    ASSERT_EQ(selection.selectedItemIndex(), 0) << "the search selected its first result";
    QTest::keyClick(view.searchField(), Qt::Key_Down);
    EXPECT_EQ(selection.selectedItemIndex(), 1);
    QTest::keyClick(view.searchField(), Qt::Key_Right);
    EXPECT_EQ(selection.selectedColumnIndex(), 1) << "into the Text column";
    EXPECT_EQ(view.searchField()->cursorPosition(), 6) << "the caret did not move";
    QTest::keyClick(view.searchField(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(view.searchField()->selectedText(), QStringLiteral("t")) << "Shift+Left still selects text";
    EXPECT_EQ(selection.selectedColumnIndex(), 1);

    view.state().selectionState().clearSelection();
    view.state().selectionState().setKeyboardNavigating(false);
    // Shift+Left left the caret at 5 with a letter selected. Setting it to 6 drops that selection
    // and puts the caret back, so the 5 expected below can only come from the new key press.
    view.searchField()->setCursorPosition(6);
    QTest::keyClick(view.searchField(), Qt::Key_Left);
    EXPECT_EQ(view.searchField()->cursorPosition(), 5) << "with nothing selected Left moves the caret";
}

TEST_F(PanelView, EscapeEmptiesTheSearchAndThenHidesThePanel)
{
    type(QStringLiteral("report"));
    QTest::keyClick(view.searchField(), Qt::Key_Escape);
    EXPECT_TRUE(view.searchField()->text().isEmpty());
    EXPECT_TRUE(view.isVisible());
    QTest::keyClick(view.searchField(), Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

} // namespace

TEST_F(PanelView, TheFirstShowWatchesSwipesAndShowingTypingOrATabClosesAnOpenRow)
{
    SwipeStateManager& tracker = view.swipes();
    EXPECT_TRUE(tracker.isMonitoring());
    // The id belongs to no row; only the tracker's record of an open row matters here, so any text
    // will do.
    tracker.setOpenItemId(QStringLiteral("History-some row"));
    type(QStringLiteral("rep"));
    EXPECT_EQ(tracker.openItemId(), std::nullopt);

    controller.setIsLockedInTabMode(true);
    settle();
    tracker.setOpenItemId(QStringLiteral("History-some row"));
    // No settle() follows, so the row has to be closed within the click itself.
    QTest::mouseClick(view.tabStrip()->buttons().at(1), Qt::LeftButton);
    EXPECT_EQ(tracker.openItemId(), std::nullopt);

    tracker.setOpenItemId(QStringLiteral("History-some row"));
    NotificationCenter::defaultCenter().post(NotificationName::panelWillShow);
    settle();
    EXPECT_EQ(tracker.openItemId(), std::nullopt) << "showing the panel again closes a row left open";
    tracker.setClosingItemId(std::nullopt);
}

TEST_F(PanelView, ThePointerOverARowSelectsItByHover)
{
    CategoryColumn* history = view.shownColumns().at(0);
    QWidget* row = nullptr;
    // The row is found by its class name through Qt's meta-object. Hidden rows are passed over,
    // since the pointer cannot enter them.
    for (QWidget* child : history->findChildren<QWidget*>())
        if (child->inherits("SwipeableRow") && child->isVisible()) {
            row = child;
            break;
        }
    ASSERT_NE(row, nullptr);
    // QTest moves the pointer in the coordinates of the native window, so the row's centre is
    // mapped up to it.
    const QPoint inWindow = row->mapTo(view.window(), row->rect().center());
    // The pointer arrives from elsewhere (an earlier test may have left it on the row).
    QTest::mouseMove(view.window()->windowHandle(), QPoint(1, 1));
    settle();
    QTest::mouseMove(view.window()->windowHandle(), inWindow);
    settle();
    ASSERT_TRUE(view.state().selectionState().hoveredItemID().has_value());
    EXPECT_TRUE(history->shownItem(*view.state().selectionState().hoveredItemID()));
}

// Collects what the panel repaints, in the view's coordinates, and which
// column headers were painted.
class RepaintRecorder final : public QObject {
public:
    explicit RepaintRecorder(ClipboardPanelView& view)
        : view_(view)
    {
        // A filter on the application sees the events of every widget, so columns and rows made
        // later are recorded too. It has to come off before the recorder goes.
        qApp->installEventFilter(this);
    }
    ~RepaintRecorder() override { qApp->removeEventFilter(this); }

    QRegion painted;
    int headerPaints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Paint events outside the view are let through unrecorded; the cast below relies on the
        // type test here.
        if (event->type() != QEvent::Paint || !widget || (widget != &view_ && !view_.isAncestorOf(widget)))
            return false;
        // A paint region is in the widget's own coordinates, so it is moved by the widget's place
        // in the view. A widget at (160, 40) repainting its corner (0, 0) adds (160, 40).
        painted += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(&view_, QPoint()));
        headerPaints += widget->inherits("ColumnHeaderShell") ? 1 : 0;
        return false;
    }

private:
    ClipboardPanelView& view_;
};

TEST_F(PanelView, ALayoutPassOrAKeystrokeThatChangesNothingShownRepaintsNoColumn)
{
    type(QStringLiteral("rep"));
    const CategoryColumn* text = view.shownColumns().at(1);
    const QRect textColumn(text->mapTo(&view, QPoint()), text->size());
    {
        RepaintRecorder recorder(view);
        view.relayout();
        settle();
        EXPECT_TRUE(recorder.painted.isEmpty()) << "a pass that moves and changes nothing damages nothing";
    }
    RepaintRecorder recorder(view);
    // The letter is added directly, because type() would first empty the field and so bring all
    // columns back.
    QTest::keyClicks(view.searchField(), QStringLiteral("o")); // "repo" finds what "rep" found
    settle();
    ASSERT_EQ(titles(view.shownColumns()), (QStringList{"History(2)", "Text(1)", "Code(0)", "Links(1)", "Colors(0)"}));
    // Also shows that the recorder works, without which the two checks below would prove nothing.
    EXPECT_FALSE(recorder.painted.isEmpty()) << "the field shows the new letter";
    EXPECT_EQ(recorder.headerPaints, 0);
    EXPECT_FALSE(recorder.painted.intersects(textColumn)) << "the Text column shows what it showed";
}

// The view as the panel window hosts it, a region of it painted into
// image at the region's place, as a repaint of that damage paints it.
QImage renderedParts(QWidget& view, const std::vector<QRegion>& parts)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    // Starting transparent makes a pixel that no part paints differ from the whole rendering.
    image.fill(Qt::transparent);
    // render() puts the top left of the region at the given offset, so the part's own corner is
    // passed to keep it in place. DrawChildren without the window background flag leaves out the
    // widget's own background. The parts go onto one image, so they may not overlap, or
    // see-through pixels would be blended twice.
    for (const QRegion& part : parts)
        view.render(&image, part.boundingRect().topLeft(), part, QWidget::DrawChildren);
    return image;
}

TEST_F(PanelView, APartOfThePanelRepaintedAloneDrawsWhatRepaintingTheWholeDraws)
{
    QWidget host;
    view.setParent(&host);
    host.resize(view.size());
    host.show();
    type(QStringLiteral("note")); // columns searched: their Clear links, fewer rows, empty space below
    // Bands across the header's divider, the columns' tints and dividers and
    // the rows' edges; and a checkerboard, a damage of many rectangles.
    std::vector<QRegion> bands;
    for (int top = 0; top < view.height(); top += 23)
        bands.emplace_back(0, top, view.width(), 23);
    QRegion black;
    // Every other square of 30 px: the row at y = 0 starts at x = 0 and the row at y = 30 at x =
    // 30, both going on by 60. The rest of the view is the second region, so the two cover it
    // once.
    for (int y = 0; y < view.height(); y += 30)
        for (int x = (y / 30 % 2) * 30; x < view.width(); x += 60)
            black += QRect(x, y, 30, 30);
    const std::vector<QRegion> checkerboard{black, QRegion(view.rect()) - black};
    const QPalette light = QApplication::palette();
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette() : light);
        settle();
        const QImage whole = renderedParts(view, {QRegion(view.rect())});
        EXPECT_EQ(renderedParts(view, bands), whole) << (dark ? "dark" : "light");
        EXPECT_EQ(renderedParts(view, checkerboard), whole) << (dark ? "dark" : "light");
    }
    QApplication::setPalette(light);
    // A parent deletes its children when it goes, and the view is a member of the fixture, so it
    // has to leave the host before the host ends with the test body.
    view.setParent(nullptr);
}

// A window that paints one picture behind the view it hosts, as the panel
// window does; the picture differs from pixel to pixel and is partly
// see-through, so a cut taken from the wrong place, painted twice or
// blended where it should replace shows.
class BackdropWindow : public QWidget, public PanelBackdrop {
public:
    BackdropWindow() { setAttribute(Qt::WA_TranslucentBackground); }
    const QImage& backdropPicture() override
    {
        // The picture is made anew only when the size changes, so between resizes callers get the
        // same pixels.
        if (picture_.size() != size()) {
            picture_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            // The pixel at (10, 20) asks for red 10, green 20, blue 130 and alpha 150. Alpha runs
            // from 120 to 255, so no pixel is wholly transparent.
            for (int y = 0; y < height(); ++y)
                for (int x = 0; x < width(); ++x)
                    picture_.setPixelColor(x, y, QColor(x % 256, y % 256, (x * 7 + y * 3) % 256, 120 + (x + y) % 136));
        }
        return picture_;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        SharedLook::copyPicture(painter, event->region(), backdropPicture(), QPointF(0, 0));
    }

private:
    QImage picture_;
};

// The window rendered as a repaint of the whole and of bands of it paints it.
std::vector<QImage> renderedWindow(QWidget& window)
{
    std::vector<QRegion> bands;
    for (int top = 0; top < window.height(); top += 37)
        bands.emplace_back(0, top, window.width(), 37);
    return {renderedParts(window, {QRegion(window.rect())}), renderedParts(window, bands)};
}

TEST_F(PanelView, ColumnsAndTheSearchFieldThatPaintThePanelsBackgroundThemselvesShowWhatThePanelShowedUnderThem)
{
    BackdropWindow window;
    // The extra 40 by 10 px leave bare window around the view and room for the move 7 px down.
    window.resize(view.width() + 40, view.height() + 10);
    view.setParent(&window);
    window.show();
    const auto compare = [&](const char* what) {
        settle();
        // Without a backdrop the window's picture shows through from beneath, which is the
        // reference. With it, columns and field paint their own cut of the picture and the images
        // have to be equal.
        view.setPanelBackdrop(nullptr);
        const std::vector<QImage> underPanel = renderedWindow(window);
        view.setPanelBackdrop(&window);
        // The opaque attribute shows that the widgets did take over painting their background;
        // otherwise two renderings done the same way would be equal for no reason.
        for (const CategoryColumn* column : view.shownColumns())
            EXPECT_EQ(column->testAttribute(Qt::WA_OpaquePaintEvent), true) << what;
        EXPECT_TRUE(view.searchField()->testAttribute(Qt::WA_OpaquePaintEvent)) << what;
        EXPECT_EQ(renderedWindow(window), underPanel) << what;
    };
    view.move(0, 0);
    compare("at rest");
    view.move(-37, 7); // the content moved within the window, as while History slides in
    compare("moved");
    type(QStringLiteral("note"));
    view.state().setToastMessage(QStringLiteral("Copied"));
    compare("searched, with a toast");
    panel.services().historyFades->setToggleProgress(0.5);
    compare("History fading");
    panel.services().historyFades->setToggleProgress(1);
    const QPalette light = QApplication::palette();
    QApplication::setPalette(darkPalette());
    compare("dark");
    QApplication::setPalette(light);
    view.setParent(nullptr);
}

// The view alone in a window that paints the panel's picture, and handed that picture.
void hostOverBackdrop(ClipboardPanelView& view, BackdropWindow& window)
{
    window.resize(view.size());
    view.setParent(&window);
    view.move(0, 0);
    view.setPanelBackdrop(&window);
    window.show();
    // Qt sends no paint events to a window that is not exposed, and the callers wait for paints.
    // The assertion leaves only this helper, so a failure here does not stop the calling test by
    // itself.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

// The paint events each of the watched widgets gets while the repainted one
// repaints alone.
std::map<QWidget*, int> paintsWhileRepainting(QWidget* repainted, const std::vector<QWidget*>& watched)
{
    // Nodes of a std::map stay where they are when others are added, so the counters installed as
    // filters remain at valid addresses.
    std::map<QWidget*, PaintCounter> counters;
    for (QWidget* widget : watched)
        widget->installEventFilter(&counters[widget]);
    repainted->installEventFilter(&counters[repainted]);
    repainted->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return counters[repainted].count > 0; }));
    std::map<QWidget*, int> counts;
    for (auto& [widget, counter] : counters) {
        widget->removeEventFilter(&counter);
        counts[widget] = counter.count;
    }
    return counts;
}

TEST_F(PanelView, ARowRepaintedAloneSendsNoPaintToThePanelOrTheViewUnderItsColumn)
{
    BackdropWindow window;
    hostOverBackdrop(view, window);
    // Repaints still due from the first show run now, so that they are not counted below.
    settle();
    CategoryColumn* column = view.shownColumns().front();
    const QList<ClipboardItemRow*> rows = column->findChildren<ClipboardItemRow*>();
    const auto shown = std::find_if(rows.begin(), rows.end(), [](const ClipboardItemRow* row) { return row->isVisible(); });
    ASSERT_NE(shown, rows.end());
    std::map<QWidget*, int> paints =
        paintsWhileRepainting(*shown, {&window, &view, column->parentWidget(), static_cast<QWidget*>(column)});
    EXPECT_EQ(paints[&window], 0);
    EXPECT_EQ(paints[&view], 0);
    EXPECT_EQ(paints[column->parentWidget()], 0) << "the column's gate";
    // Qt paints beneath a see-through widget up to the nearest opaque one. Over a backdrop the
    // column is opaque, so the repaint stops at it and reaches neither its parent nor the view.
    EXPECT_EQ(paints[column], 1) << "the column paints the background under the row";
    view.setParent(nullptr);
}

TEST_F(PanelView, AKeystrokeRepaintsTheSearchFieldAloneAndNotTheBarTheViewOrTheWindowUnderIt)
{
    BackdropWindow window;
    hostOverBackdrop(view, window);
    settle();
    // The field's own repaint, as its text changing asks for.
    QLineEdit* field = view.searchField();
    std::map<QWidget*, int> paints = paintsWhileRepainting(field, {&window, &view, field->parentWidget()});
    // The field is opaque itself here, so nothing beneath it has to be painted.
    EXPECT_EQ(paints[&window], 0);
    EXPECT_EQ(paints[&view], 0);
    EXPECT_EQ(paints[field->parentWidget()], 0) << "the search bar";
    view.setParent(nullptr);
}

TEST_F(PanelView, TheLayersOverTheSearchBarAndUnderTheViewPaintNothingAndTakeNoPartInARepaint)
{
    PaintCounter bar;
    PaintCounter layers;
    view.searchField()->installEventFilter(&bar);
    for (QWidget* layer : {static_cast<QWidget*>(view.findChild<DraggableOverlay*>()),
             static_cast<QWidget*>(view.findChild<ClickThroughLayer*>())}) {
        ASSERT_NE(layer, nullptr);
        layer->installEventFilter(&layers);
    }
    view.update();
    // The field's paint tells that the repaint of the view has taken place, without which a count
    // of 0 would mean nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.count > 0; }));
    EXPECT_EQ(layers.count, 0);
}

TEST_F(PanelView, AViewMadeOverAStoredHistoryHasItsColumnsBeforeItIsFirstShown)
{
    // As the warm-up lays out the panel made at start-up: laid out, never shown.
    PanelController unshownController(nullptr, panel.clock(), panel.stagingDeadlines());
    ClipboardPanelView unshown(unshownController, store->mainContext(), panel.services());
    unshown.resize(800, 420);
    // The view is never shown, so the columns must come from running events alone and not from a
    // show event.
    settle();
    ASSERT_FALSE(unshown.isVisible());
    EXPECT_EQ(titles(unshown.shownColumns()), (QStringList{"History(5)", "Text(3)", "Code(1)", "Links(1)", "Colors(1)"}));
    EXPECT_EQ(unshownController.columnStagingOrder().size(), 5) << "the order the warm-up realises the columns in";
}

TEST_F(PanelView, ALongHiddenPanelLetsGoOfItsRowViewsPicturesAndWindowPixelsAndMakesTheViewsAgainAtTheNextShow)
{
    FakeViewWindow window;
    view.setWindow(&window);
    ImageCacheService& images = *panel.services().images;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    const QUuid id = QUuid::createUuid();
    images.image(id, png, ImageCacheService::previewPrefix);
    const QString key = ImageCacheService::imageKey(ImageCacheService::previewPrefix, id);
    // The picture may come into the cache later than the call, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return images.cached(key).has_value(); }));
    const auto madeViews = [this] {
        int made = 0;
        for (const CategoryColumn* column : view.shownColumns())
            made += column->body()->madeHistoryViewCount();
        return made;
    };
    const int shown = madeViews();
    ASSERT_GT(shown, 0);
    const RowImageCache& rowImages = *view.rowServices().rowImages;
    ASSERT_GT(rowImages.count(), 0) << "the rows shown keep their content images";

    // The view is hidden first, as the release is meant for a panel that is not on screen.
    view.hide();
    view.releaseShownOnly();
    EXPECT_EQ(madeViews(), 0);
    EXPECT_FALSE(images.cached(key)) << "decoded again when next asked for";
    EXPECT_EQ(rowImages.bytes(), 0) << "painted again when next shown";
    EXPECT_EQ(window.pixelReleases, 1) << "the window's background picture and buffer";

    view.show();
    settle();
    // The same number of views has to come back without anything asking for them but the show.
    EXPECT_EQ(madeViews(), shown);
}
