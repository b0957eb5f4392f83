/*
 * Runs a whole panel shell with its real widgets over fake screens, windows and clocks, and checks
 * showing, hiding, warm-up, item drags, loss of the keyboard and number badges. The fixture's
 * links read and write its own members, so a test steers the shell by changing those and reads the
 * outcome from the panel, the list of window activations, the notifications and the saved values.
 * Work that the shell puts off to a later turn needs settle() or a Qt wait before it shows, and
 * fake time moves when a test advances it.
 */
#include "Panel/Window/ClipboardPanel.h"
#include "Panel/Window/PanelFrameMemory.h"
#include "Panel/Window/PanelShell.h"
#include "Panel/Window/ThinScroller.h"
#include "Panel/Rows/PreviewPresenter.h"
#include "Model/NotificationNames.h"
#include "Platform/Core/UserDefaults.h"
#include "support/FakeActiveWindow.h"
#include "support/FakeClock.h"
#include "support/FakeFrameClock.h"
#include "support/FakeScreens.h"
#include "support/ExpectLog.h"
#include "support/FakeWindowHints.h"
#include "support/GeometryPrinters.h"
#include "support/NotificationRecorder.h"
#include "support/TestPanelServices.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// A content with a search field, as the panel view has.
QWidget* searchContent()
{
    // The line edit is what findSearchField() returns later, and where typed keys end up.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(new QLineEdit(content));
    return content;
}

// Counts how often it appeared and was painted.
class AppearanceProbe : public QWidget {
public:
    using QWidget::QWidget;
    int shows = 0;
    int paints = 0;

protected:
    // Neither handler draws or calls the base class; the tests need just the counts.
    void showEvent(QShowEvent*) override { ++shows; }
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class PanelShellTest : public ::testing::Test {
protected:
    // Sets up two screens side by side, the left one with a 25 px top bar, and an editor window
    // that had the keyboard before the panel. The links are set before the shell is built.
    void SetUp() override
    {
        screens.add(QStringLiteral("left"), QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 875));
        screens.add(QStringLiteral("right"), QRect(1440, 0, 1280, 800));
        screens.pointerAt = QPoint(700, 400);
        editor = windows.open(QStringLiteral("Editor"));
        // The lambdas read the members when they are called, so a test can change the column count
        // or the pin after the shell exists.
        links.initialColumnCount = [this] { return columns; };
        links.isPinned = [this] { return pinned; };
        links.setWarmingUpPanel = [this](bool on) { warmingFlags << on; };
        // Keeps the callback instead of running it, so that a test decides when, or whether, the
        // pre-build reports its end.
        links.startColumnPrebuild = [this](std::function<void()> done) { prebuildDone = std::move(done); };
        PanelShell::Services services = shellServices();
        services.previousApp = [this] {
            // Names the window that gets the keyboard back. It is read on each call, so a test can
            // put another window into previous.
            return std::optional<RunningApplication>(RunningApplication{QStringLiteral("editor"), {}, 0, previous});
        };
        services.makeContent = [](ClipboardPanel&) { return searchContent(); };
        shell = std::make_unique<PanelShell>(std::move(services));
        previous = editor;
    }
    // The members declared after the shell, such as the warming flags, would be destroyed before
    // it. Ending the shell here lets its links still reach them while it shuts down.
    void TearDown() override { shell.reset(); }

    // A shell over the fakes, without previous application or content.
    PanelShell::Services shellServices()
    {
        PanelShell::Services services;
        services.panel = panelServices.services();
        // The shell keeps pointers to fixture members, so a second shell made in a test must end
        // within that test.
        services.links = &links;
        services.defaults = &defaults;
        services.previews = &PreviewPresenter::current();
        return services;
    }
    // A new memory over the same defaults, so it sees what the shell has written.
    PanelFrameMemory memory() { return PanelFrameMemory(defaults); }
    ClipboardPanel& panel() { return *shell->panel(); }
    // Runs the pending events once. The warm-up is spread over turns of the event loop, so the
    // number of these calls matters.
    void settle() { QCoreApplication::processEvents(); }
    // The keyboard leaves the program, for another program's window or for
    // none: Qt names none of our windows active any more.
    static void keyboardLeavesTheProgram() { QApplication::setActiveWindow(nullptr); }
    // Opens a window of this program, which the window manager names active.
    void openOwnWindow(const QString& className)
    {
        const auto own = windows.open(className);
        // The process number is what marks the window as our own rather than another program's.
        windows.windows[own].info.processIdentifier = QCoreApplication::applicationPid();
    }

    // The offscreen platform has no window manager: it can neither raise a window, nor pass size
    // limits on, nor set a window's opacity.
    ExpectLog platformLimits{QStringLiteral("does not support (propagateSizeHints|raise|setting window opacity)")};
    TempDir dir;
    UserDefaults defaults{dir.file(QStringLiteral("d.json"))};
    FakeClock clock;
    FakeFrameClock frames;
    FakeScreens screens;
    FakeActiveWindow windows;
    FakeWindowHints hints;
    TestPanelServices panelServices;
    PanelLinks links;
    std::unique_ptr<PanelShell> shell;
    ActiveWindow::WindowId editor = 0;
    ActiveWindow::WindowId previous = 0;
    int columns = 3;
    bool pinned = false;
    QList<bool> warmingFlags;
    std::function<void()> prebuildDone;
};
} // namespace

TEST_F(PanelShellTest, ShowPlacesOnThePointersScreenAndHideRemembersSizeAndCornerPerScreen)
{
    NotificationRecorder notes;
    shell->togglePanel();
    ASSERT_TRUE(shell->isPanelVisible());
    // Three columns are 480 px wide, so x = (1440 − 480) / 2 = 480. Below the bar y = 25 + (875 −
    // 500) / 2 = 212.5, rounded to 213.
    EXPECT_EQ(panel().geometry(), QRect(480, 213, 480, 500)) << "three columns, centred below the top bar";
    EXPECT_EQ(notes.count(NotificationName::panelWillShow), 1);
    EXPECT_GE(hints.floatingPanelRequests, 1);
    EXPECT_EQ(windows.activations.back(), static_cast<ActiveWindow::WindowId>(panel().winId()));

    // Stands for the user moving and resizing the panel; the hide that follows must read the frame
    // from the panel itself.
    panel().setGeometry(QRect(100, 300, 640, 420));
    shell->togglePanel();
    EXPECT_FALSE(shell->isPanelVisible());
    EXPECT_EQ(notes.count(NotificationName::panelDidHide), 1);
    EXPECT_EQ(memory().savedSize(), QSizeF(640, 420));
    EXPECT_EQ(memory().savedTopLeft(QStringLiteral("screen_left")), QPointF(100, 300));
    EXPECT_EQ(shell->panelLastHiddenAt(), clock.now());
    // The shell hides first and then activates the previous window.
    EXPECT_EQ(windows.activeId, editor) << "the keyboard went back to the editor";

    shell->togglePanel();
    EXPECT_EQ(panel().geometry(), QRect(100, 300, 640, 420)) << "the same corner and size again";
    // Hides without giving the focus back; the corner of this screen is still saved.
    shell->hidePanel(false);

    // On the other screen, which has no corner yet: centred there.
    screens.pointerAt = QPoint(2000, 300);
    shell->togglePanel();
    // The size is shared by all screens, the corner is not: 640 × 420 centred on 1280 × 800 gives
    // offsets of 320 and 190.
    EXPECT_EQ(panel().geometry(), QRect(1440 + 320, 190, 640, 420));
}

TEST_F(PanelShellTest, FocusGoesBackOnlyToAWindowThatStillExistsOnTheDesktopInUse)
{
    struct Case {
        const char* what;
        // Happens while the panel is shown, between taking the keyboard from the window and giving
        // it back.
        std::function<void()> meanwhile;
        bool expectActivation;
    };
    const Case cases[] = {
        {"unchanged", [] {}, true},
        {"closed meanwhile", [this] { windows.close(previous); }, false},
        {"user moved to another desktop", [this] { windows.desktop = 1; }, false},
        {"window moved to all desktops", [this] { windows.windows[previous].desktop = ActiveWindow::allDesktops; }, true},
    };
    for (const Case& c : cases) {
        // The cases share the fixture, so the desktop and the previous window are set anew for
        // each; an earlier case may have closed its window or left the desktop.
        windows.desktop = 0;
        previous = windows.open(QStringLiteral("Editor"));
        shell->togglePanel();
        ASSERT_TRUE(shell->isPanelVisible()) << c.what;
        c.meanwhile();
        // Showing the panel activates the panel itself, so the list is emptied to leave only what
        // the hide does.
        windows.activations.clear();
        shell->hidePanel(true);
        const bool activated = !windows.activations.empty() && windows.activations.back() == previous;
        EXPECT_EQ(activated, c.expectActivation) << c.what;
    }
}

TEST_F(PanelShellTest, WarmUpDrawsUnseenAndEndsByPrebuildDeadlineOrShowExactlyOnce)
{
    // Saved before the panel is set up, since the warm-up places the panel from these values.
    memory().saveSize(QSizeF(700, 600));
    memory().saveTopLeft(QStringLiteral("screen_left"), QPointF(1000, 600));
    shell->setUpPanel();
    EXPECT_FALSE(shell->isWarmingUpPanel()) << "the warm-up waits for a later turn";
    settle();
    EXPECT_TRUE(shell->isWarmingUpPanel());
    EXPECT_FALSE(panel().isVisible());
    // 1440 − 700 = 740 and 900 − 600 = 300, so the saved corner is moved in on both axes.
    EXPECT_EQ(panel().geometry(), QRect(740, 300, 700, 600)) << "placed as for a show, pulled inside";
    settle();
    settle();
    ASSERT_TRUE(prebuildDone) << "the column pre-build started two turns later";
    prebuildDone();
    EXPECT_FALSE(shell->isWarmingUpPanel());
    // Lets the deadline pass after the pre-build has already ended the warm-up; a second end would
    // add another false to the flags.
    clock.advance(5s);
    EXPECT_EQ(warmingFlags, (QList<bool>{true, false}));

    // A second shell: the deadline ends it when the pre-build never reports.
    links.startColumnPrebuild = nullptr;
    PanelShell other(shellServices());
    // Both shells write to the same list through the shared links, so the first one's entries are
    // removed.
    warmingFlags.clear();
    other.setUpPanel();
    settle();
    settle();
    settle();
    // Stops one millisecond short of five seconds to pin down the deadline. The turns above take
    // no fake time.
    clock.advance(4999ms);
    EXPECT_TRUE(other.isWarmingUpPanel());
    clock.advance(1ms);
    EXPECT_FALSE(other.isWarmingUpPanel());
    EXPECT_EQ(warmingFlags, (QList<bool>{true, false}));
}

TEST_F(PanelShellTest, TheColumnsTheWarmUpBuiltHaveTheirThinScrollersBeforeTheFirstShow)
{
    // A column built by the warm-up's pre-build, hidden until the first show.
    QPointer<QScrollArea> column;
    links.startColumnPrebuild = [&](std::function<void()> done) {
        // The content owns the scroll area; the guarded pointer turns null should the content
        // delete it.
        column = new QScrollArea(panel().content());
        // Reports the end from inside the start call, so the shell has to cope with a warm-up that
        // ends before that call returns.
        done();
    };
    shell->setUpPanel();
    for (int i = 0; i < 3; ++i)
        settle();
    ASSERT_TRUE(column);
    ASSERT_FALSE(shell->isWarmingUpPanel());
    // The panel has not been shown yet, so the scroller must come from the warm-up and not from a
    // show.
    EXPECT_NE(ThinScroller::of(*column), nullptr);
    EXPECT_EQ(column->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "the rows keep the whole width";
}

TEST_F(PanelShellTest, WhatTheWarmUpBuiltAppearsAndIsDrawnBeforeTheFirstShowWithoutReachingTheScreen)
{
    // One view from the start, one built by the warm-up's pre-build.
    QPointer<AppearanceProbe> early;
    QPointer<AppearanceProbe> late;
    links.startColumnPrebuild = [&](std::function<void()> done) {
        late = new AppearanceProbe(panel().content());
        panel().content()->layout()->addWidget(late);
        done();
    };
    shell->setUpPanel();
    // setUpPanel() has already made the content, while the warm-up itself waits for a later turn.
    // This view is therefore in place when it begins.
    early = new AppearanceProbe(panel().content());
    panel().content()->layout()->addWidget(early);
    for (int i = 0; i < 3; ++i)
        settle();
    ASSERT_TRUE(early && late);
    ASSERT_FALSE(shell->isWarmingUpPanel());
    for (AppearanceProbe* probe : {early.data(), late.data()}) {
        EXPECT_GE(probe->shows, 1) << "appeared, so what a row loads on appearing has started";
        // Showing and painting are checked apart, because a view can be shown without ever having
        // been drawn.
        EXPECT_GE(probe->paints, 1) << "drawn, so its picture is made";
    }
    EXPECT_FALSE(panel().isVisible());
    ASSERT_TRUE(panel().windowHandle());
    EXPECT_FALSE(panel().windowHandle()->isVisible()) << "the window never reached the screen";
    // Were this attribute left on after the warm-up, the next show would mark the panel visible
    // without putting its window on the screen.
    EXPECT_FALSE(panel().testAttribute(Qt::WA_DontShowOnScreen));

    shell->togglePanel();
    EXPECT_TRUE(panel().windowHandle()->isVisible()) << "a show maps the window as before";
}

TEST_F(PanelShellTest, AShowDuringTheWarmUpEndsItAndTheLaterCompletionLeavesThePanelShown)
{
    shell->setUpPanel();
    settle();
    settle();
    settle();
    // The pre-build has begun but not reported, because the fixture only stores its callback. This
    // is the middle of the warm-up.
    ASSERT_TRUE(shell->isWarmingUpPanel());
    shell->togglePanel();
    EXPECT_TRUE(shell->isPanelVisible());
    EXPECT_FALSE(shell->isWarmingUpPanel());
    ASSERT_TRUE(prebuildDone);
    // Both late ends arrive now, the pre-build's and the deadline's. Neither may hide the shown
    // panel or report the end again.
    prebuildDone();
    clock.advance(5s);
    EXPECT_TRUE(shell->isPanelVisible());
    EXPECT_EQ(warmingFlags, (QList<bool>{true, false}));

    // A panel shown before the warm-up's turn never warms up.
    PanelShell early(shellServices());
    early.setUpPanel();
    // Shown before the event loop has run, so the waiting warm-up finds a visible panel when its
    // turn comes and gives up.
    early.togglePanel();
    settle();
    EXPECT_FALSE(early.isWarmingUpPanel());
    early.hidePanel(false);
}

TEST_F(PanelShellTest, EscapeHidesWithFocusReturnAndKeysReachTheSearchField)
{
    shell->togglePanel();
    // Key events are sent once the window is active, since the field can have the focus only then.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
    QLineEdit* field = panel().findSearchField();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A);
    QTest::keyClick(field, Qt::Key_B, Qt::AltModifier); // Alt types its base character
    EXPECT_EQ(field->text(), QStringLiteral("ab"));

    // Created after the typing, so the counts cover just the keys below.
    NotificationRecorder notes;
    QTest::keyClick(field, Qt::Key_2, Qt::ControlModifier);
    settle();
    EXPECT_EQ(notes.count(NotificationName::pasteItemByNumber), 1);
    EXPECT_EQ(field->text(), QStringLiteral("ab")) << "Ctrl+2 is a shortcut, not a digit";
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(notes.count(NotificationName::tabNavigateForward), 1);

    // Leaves only what Escape causes. The check for an empty list further down must come before
    // back(), which is undefined on one.
    windows.activations.clear();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(shell->isPanelVisible());
    ASSERT_FALSE(windows.activations.empty());
    EXPECT_EQ(windows.activations.back(), editor);
}

TEST_F(PanelShellTest, APanelThatFadedDuringADragHidesWithoutFocusReturnAndAPinnedOneStays)
{
    shell->togglePanel();
    const QRect frame = panel().geometry();
    shell->prepareForItemDrag();
    // QRect::right() is x + width − 1, so this point is just outside the frame but within the
    // margin, and the panel stays opaque.
    shell->itemDragMoved(QPointF(frame.right() + 5, frame.center().y())); // within 8 of the edge
    frames.run(300ms);
    EXPECT_EQ(panel().windowOpacity(), 1);
    shell->itemDragMoved(QPointF(frame.right() + 20, frame.center().y()));
    // 200 ms of frames are enough for the whole fade once the pointer is beyond the margin.
    frames.run(200ms);
    EXPECT_EQ(panel().windowOpacity(), 0);
    windows.activations.clear();
    NotificationRecorder notes;
    // The hide waits for the next turn, so the caller's drag code finishes while the panel is
    // still there.
    shell->itemDragEnded();
    EXPECT_TRUE(shell->isPanelVisible()) << "never inside the call";
    QCoreApplication::processEvents();
    EXPECT_FALSE(shell->isPanelVisible());
    // The opacity belongs to the window and would outlast the hide, leaving the next show
    // invisible.
    EXPECT_EQ(panel().windowOpacity(), 1) << "opaque again for the next show";
    EXPECT_EQ(notes.count(NotificationName::panelDidHide), 1);
    EXPECT_TRUE(windows.activations.empty()) << "the drop target keeps the keyboard";

    pinned = true;
    shell->togglePanel();
    shell->prepareForItemDrag();
    shell->itemDragMoved(QPointF(5000, 5000));
    frames.run(200ms);
    // No frame runs between this call and the check, so the opacity has to return at once and not
    // by a fade.
    shell->restoreAfterItemDrag();
    EXPECT_TRUE(shell->isPanelVisible());
    EXPECT_EQ(panel().windowOpacity(), 1);
}

TEST_F(PanelShellTest, LosingTheKeyboardHidesForAnotherProgramButNotForOurOwnWindowsThePinnedPanelOrTheTray)
{
    struct Case {
        const char* what;
        std::function<void()> arrange; // what the window manager names active
        bool ourWindowTakesIt;
        bool staysShown;
        // Whether the editor gets the keyboard back. It does when nobody else has taken it, and
        // must not when another window has.
        bool focusReturned;
    };
    const Case cases[] = {
        {"another program's window took it", [this] { windows.open(QStringLiteral("Terminal")); }, false, false, false},
        {"nobody took it (a click on the desktop)", [this] { windows.activeId.reset(); }, false, false, true},
        {"our own settings window took it", [this] { openOwnWindow(QStringLiteral("Stovary")); }, true, true, false},
        // On a busy machine the window manager names the alert active long
        // after the alert has the keyboard, telling of no active window meanwhile.
        {"our own alert took it before the window manager named it", [this] { windows.activeId.reset(); }, true, true,
            false},
        {"a pinned panel",
            [this] {
                pinned = true;
                windows.open(QStringLiteral("Terminal"));
            },
            false, true, false},
        {"the pointer on the tray icon",
            [this] {
                // The pointer at (1410, 10) lies inside this icon. A press there would toggle the
                // panel itself, so hiding it first would make that press open it again.
                links.statusItemGeometry = [] { return QRect(1400, 0, 24, 24); };
                screens.pointerAt = QPoint(1410, 10);
                windows.open(QStringLiteral("Terminal"));
            },
            false, true, false},
    };
    for (const Case& c : cases) {
        // Undoes what an earlier case arranged; the pin, icon and pointer would otherwise keep the
        // next panel open.
        pinned = false;
        links.statusItemGeometry = nullptr;
        screens.pointerAt = QPoint(700, 400);
        shell->togglePanel();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel())) << c.what;
        // Comes before the keyboard moves, since the shell asks for the active window once the
        // panel has lost it.
        c.arrange();
        windows.activations.clear();
        QWidget own;
        // A real Qt window, because the shell also has to see that a window of this program is
        // active.
        if (c.ourWindowTakesIt) {
            own.show();
            own.activateWindow();
        } else {
            keyboardLeavesTheProgram();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel().isActiveWindow(); })) << c.what;
        if (c.staysShown) {
            // Waits in real time; a check made at once would pass even if a hide were still
            // pending.
            QTest::qWait(150); // longer than the settle time; nothing may happen
            EXPECT_TRUE(shell->isPanelVisible()) << c.what;
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shell->isPanelVisible(); })) << c.what;
        }
        // The list was emptied after the show, so an activation of the editor can only come from
        // losing the keyboard.
        EXPECT_EQ(!windows.activations.empty() && windows.activations.back() == editor, c.focusReturned) << c.what;
        // Closes the panels that stayed, so the next toggle shows one instead of hiding it. For
        // those already hidden it changes nothing.
        shell->hidePanel(false);
    }
}

TEST_F(PanelShellTest, AfterOurOwnWindowHadTheKeyboardAnotherProgramTakingItHidesThePanel)
{
    shell->togglePanel();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
    // The settings window takes the keyboard: the panel stays.
    openOwnWindow(QStringLiteral("Stovary Settings"));
    QWidget settings;
    settings.show();
    settings.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    // Gives a wrong hide time to happen before the second move of the keyboard.
    QTest::qWait(150);
    ASSERT_TRUE(shell->isPanelVisible());

    // The keyboard goes from the settings to another program's window; the
    // panel is told nothing of it.
    windows.open(QStringLiteral("Terminal"));
    // The panel was already inactive, so no deactivation event reaches it. The shell has to keep
    // watching for as long as the panel is shown without the keyboard.
    keyboardLeavesTheProgram();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shell->isPanelVisible(); }));
    // Nothing may be activated, or at least not the editor last, which would take the keyboard
    // from the terminal.
    EXPECT_TRUE(windows.activations.empty() || windows.activations.back() != editor)
        << "the other window keeps the keyboard";
}

TEST_F(PanelShellTest, NumberBadgesShowForAFreshCtrlOnlyWhileThePanelHasTheKeyboard)
{
    QList<bool> badges;
    // Records each report in order, repeated values included.
    links.setCommandHeld = [&](bool held) { badges << held; };
    shell->togglePanel();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
    // Drops what the show itself reported.
    badges.clear();
    shell->updateNumberShortcutBadges(Qt::ControlModifier);
    shell->updateNumberShortcutBadges(Qt::ShiftModifier);
    shell->updateNumberShortcutBadges(Qt::ControlModifier | Qt::ShiftModifier);
    // The tab lock is off, so a collapsed history leaves no numbered rows for the badges.
    links.isHistoryCollapsed = [] { return true; }; // collapsed history in columns: no badges
    shell->updateNumberShortcutBadges(Qt::ControlModifier);
    links.isHistoryCollapsed = nullptr;
    // One entry per call: Ctrl alone, Shift alone, Ctrl with Shift, and Ctrl with the history
    // collapsed. An added Shift does not hide the badges.
    EXPECT_EQ(badges, (QList<bool>{true, false, true, false}));
    shell->hidePanel(false);
    // The hide may report as well; only the call on the hidden panel counts here.
    badges.clear();
    shell->updateNumberShortcutBadges(Qt::ControlModifier);
    EXPECT_EQ(badges, QList<bool>{false}) << "a hidden panel shows none";
}
