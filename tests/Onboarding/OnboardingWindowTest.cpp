/*
 * Drives the whole first-run window through key presses, mouse events and model steps, and reads
 * the outcome from the view, the model and the fixture's fakes. A test sets the fixture's state,
 * gets its controller from makeController() and calls show() before it touches the window. Closing
 * and moving the screen reader focus happen on a later turn of the event loop, so runLaterSteps()
 * has to come before such results are checked. Tests that depend on page changes use a fixture
 * with a simulated clock, which they run until the transition has ended.
 */
#include "OnboardingFixture.h"

#include "Onboarding/OnboardingControls.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPage.h"
#include "Onboarding/OnboardingSetupRows.h"
#include "Onboarding/OnboardingView.h"
#include "Onboarding/ShortcutPhrasing.h"
#include "Onboarding/ShortcutSentence.h"

#include "Platform/Core/Bundle.h"
#include "support/FakeFrameClock.h"
#include "support/FakeWindowHints.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

void pressKey(QWidget* window, Qt::Key key)
{
    QTest::keyClick(window, key);
}

// Two turns, so that work which the first one queues gets its chance as well.
void runLaterSteps()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The first show() decides the program to return to and the position. A second one keeps the same
// window and both of these, even if another program has come to the front since.
TEST_F(OnboardingFixture, ShowBuildsThe560By624WindowOnceAndRemembersTheProgramInFront)
{
    workspace.setFrontmost(QStringLiteral("org.editor"));
    OnboardingWindowController& c = makeController();
    c.show();
    ASSERT_TRUE(c.hasWindow());
    QWidget* window = c.window();
    EXPECT_EQ(window->size(), QSize(560, 624));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Welcome to Stovary"));
    ASSERT_TRUE(c.returnApp());
    EXPECT_EQ(c.returnApp()->bundleIdentifier, QStringLiteral("org.editor"));

    workspace.setFrontmost(QStringLiteral("org.other"));
    // A position that centring would not produce, so a second centring would show.
    window->move(7, 9);
    c.show();
    EXPECT_EQ(c.window(), window);
    EXPECT_EQ(window->pos(), QPoint(7, 9)) << "a second show does not re-centre";
    EXPECT_EQ(c.returnApp()->bundleIdentifier, QStringLiteral("org.editor"));
}

// Left on the first page stays there, with no previous button shown. Right and Return both go one
// page forward, which leads to index 2.
TEST_F(OnboardingFixture, ArrowsPageEscapeDoesNothingReturnGoesForward)
{
    OnboardingWindowController& c = makeController();
    c.show();
    QWidget* window = c.window();
    pressKey(window, Qt::Key_Left);
    EXPECT_EQ(c.model().index(), 0);
    EXPECT_FALSE(c.view()->previousShown());
    pressKey(window, Qt::Key_Right);
    pressKey(window, Qt::Key_Return);
    EXPECT_EQ(c.model().index(), 2);
    EXPECT_TRUE(c.view()->previousShown());
    pressKey(window, Qt::Key_Escape);
    // Closing would take effect on a later turn, so the check that Escape did nothing has to wait
    // for it.
    runLaterSteps();
    EXPECT_TRUE(c.hasWindow());
    EXPECT_EQ(closes, 0);
    // Five presses from index 2 would reach 7; the index stops at the last page, 5.
    for (int i = 0; i < 5; ++i)
        pressKey(window, Qt::Key_Right);
    EXPECT_EQ(c.model().index(), 5);
    EXPECT_EQ(c.view()->headlineText(), QStringLiteral("Quick access"));
    EXPECT_EQ(c.view()->forwardTitle(), QStringLiteral("Done"));
}

TEST_F(OnboardingFixture, KeysPageWhicheverButtonHasTheFocus)
{
    OnboardingWindowController& c = makeController();
    c.show();
    // Starts on the second page, which leaves room to page both ways and has the previous button
    // showing.
    pressKey(c.window(), Qt::Key_Right);
    // A button with the focus would take the arrows to move the focus on.
    for (QAbstractButton* button : c.window()->findChildren<QAbstractButton*>()) {
        // Hidden or disabled buttons are passed over, as a user could not give them the focus.
        if (!button->isVisibleTo(c.window()) || !button->isEnabled())
            continue;
        const int before = c.model().index();
        button->setFocus();
        const std::string name = button->text().toStdString();
        pressKey(button, Qt::Key_Right);
        EXPECT_EQ(c.model().index(), before + 1) << name;
        pressKey(button, Qt::Key_Left);
        EXPECT_EQ(c.model().index(), before) << name;
        pressKey(button, Qt::Key_Return);
        EXPECT_EQ(c.model().index(), before + 1) << name;
        pressKey(button, Qt::Key_Escape);
        EXPECT_TRUE(c.hasWindow());
        // Takes back the page gained by Return, so each button is tried from the same page.
        pressKey(c.window(), Qt::Key_Left);
    }
}

// Pages without media files, so the transitions run without video players.
class OnboardingTransitionTest : public OnboardingFixture {
protected:
    // The folder is a member and exists by the time this body runs. Being empty, it offers no
    // media to load.
    OnboardingTransitionTest() { Bundle::setResourceDirectory(emptyResources.path()); }
    // The controller belongs to the base class, whose members are destroyed after the clock
    // declared here, so it has to be let go by hand. The resource directory is shared by the whole
    // process and must not stay pointed at a folder about to be removed.
    ~OnboardingTransitionTest() override
    {
        controller.reset(); // its transitions listen to the clock, which goes first
        Bundle::setResourceDirectory(QString());
    }
    // The slide is done through the layout's left margin, which is 20 at rest: a margin of 32
    // means 12 to the right, one of 8 means -12.
    int copyOffset() const { return controller->view()->copyArea()->layout()->contentsMargins().left() - 20; }

    FakeFrameClock clock;
    TempDir emptyResources;
};

// With reduced motion the copy stays in place, but the page change still runs as a transition of
// the same length.
TEST_F(OnboardingTransitionTest, NewCopySlidesInFromTheSideSteppedTowardsWhileFading)
{
    struct Case {
        bool reduceMotion;
        Qt::Key key;
        int startOffset;
    };
    // From page 2: forward, the copy comes from 12 to the right; back, from the left.
    const Case cases[] = {
        {false, Qt::Key_Right, 12}, {false, Qt::Key_Left, -12}, {true, Qt::Key_Right, 0}, {true, Qt::Key_Left, 0}};
    for (const Case& c : cases) {
        reduceMotion = c.reduceMotion;
        OnboardingWindowController& ctl = makeController();
        ctl.show();
        ctl.model().stepBy(2);
        // Lets the change to page 2 finish, so that the offset read after the key press belongs to
        // the new transition.
        clock.run(500ms);
        ASSERT_FALSE(ctl.view()->isInTransition());
        pressKey(ctl.window(), c.key);
        EXPECT_TRUE(ctl.view()->isInTransition());
        EXPECT_EQ(copyOffset(), c.startOffset) << "reduce motion " << c.reduceMotion;
        clock.run(150ms);
        // Partway through, the copy may not be further out than where it began; for reduced
        // motion, that means exactly 0.
        EXPECT_LE(std::abs(copyOffset()), std::abs(c.startOffset));
        EXPECT_TRUE(ctl.view()->isInTransition());
        clock.run(200ms);
        // 350 ms after the key press the change is over, the margin is back at rest and the effect
        // used for fading is gone.
        EXPECT_FALSE(ctl.view()->isInTransition());
        EXPECT_EQ(copyOffset(), 0);
        EXPECT_EQ(ctl.view()->copyArea()->graphicsEffect(), nullptr) << "no fading left over";
        // Each case gets a fresh window, built with its own motion setting.
        controller.reset();
    }
}

TEST_F(OnboardingTransitionTest, ScreenReadersAreSentToTheHeadlineOnEveryPage)
{
    OnboardingWindowController& c = makeController();
    c.show();
    // Attached after show() and still in time, because the signal comes on a later turn.
    QSignalSpy focused(c.view(), &OnboardingView::headlineFocused);
    runLaterSteps();
    EXPECT_EQ(focused.count(), 1) << "on appearing";
    pressKey(c.window(), Qt::Key_Right);
    EXPECT_EQ(focused.count(), 1) << "sent on the next turn, once the page is laid out";
    runLaterSteps();
    EXPECT_EQ(focused.count(), 2);
    pressKey(c.window(), Qt::Key_Left);
    pressKey(c.window(), Qt::Key_Left); // clamped: no page change, nothing to send
    runLaterSteps();
    // The first Left goes from page 1 to 0 and adds one; the second is clamped and adds nothing.
    EXPECT_EQ(focused.count(), 3);
}

// Delivers the event straight to the widget, before the call returns. The buttons argument is the
// state after the event, so a release passes none.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const QPointF global = widget->mapToGlobal(QPointF(at));
    // Qt expects a move to name no button of its own; the held ones are given separately.
    QMouseEvent event(
        type, QPointF(at), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A press on the background followed by a long enough move asks the window system once to move the
// window. Presses on a button belong to the button and start no move.
TEST_F(OnboardingFixture, DraggingTheBackgroundMovesTheWindowButtonsKeepTheirPresses)
{
    FakeWindowHints hints;
    OnboardingWindowController& c = makeController();
    c.show();
    struct Case {
        const char* name;
        QWidget* target;
        // The first move goes this far and the second 5 further. For 30 the pair is 30 and 35,
        // which must still make a single request; the shake goes 2 and 7 and makes none.
        int distance;
        int moves;
    };
    QAbstractButton* next = nullptr;
    // Found by its title, which is "Next" here because the window has just opened on the first
    // page.
    for (QAbstractButton* button : c.window()->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Next"))
            next = button;
    ASSERT_NE(next, nullptr);
    const Case cases[] = {
        {"headline", c.view()->headline(), 30, 1},
        {"copy area", c.view()->copyArea(), 30, 1},
        {"headline, a small shake", c.view()->headline(), 2, 0},
        {"the forward button", next, 30, 0},
    };
    for (const Case& k : cases) {
        // The fake counts over the whole test, so each case looks at the difference.
        const int before = hints.moveRequests;
        const QPoint start(5, 5);
        sendMouse(k.target, QEvent::MouseButtonPress, start, Qt::LeftButton);
        sendMouse(k.target, QEvent::MouseMove, start + QPoint(k.distance, 0), Qt::LeftButton);
        sendMouse(k.target, QEvent::MouseMove, start + QPoint(k.distance + 5, 0), Qt::LeftButton);
        sendMouse(k.target, QEvent::MouseButtonRelease, start + QPoint(k.distance + 5, 0), Qt::NoButton);
        EXPECT_EQ(hints.moveRequests - before, k.moves) << k.name;
    }
    // A move after the release starts nothing.
    const int before = hints.moveRequests;
    sendMouse(c.view()->headline(), QEvent::MouseMove, QPoint(60, 5), Qt::NoButton);
    EXPECT_EQ(hints.moveRequests, before);
}

// On the last page forward() finishes instead of paging.
TEST_F(OnboardingFixture, DoneClosesOnceAndGivesTheKeyboardBack)
{
    workspace.setFrontmost(QStringLiteral("org.editor"));
    OnboardingWindowController& c = makeController();
    c.show();
    c.model().stepBy(5);
    c.view()->forward();
    EXPECT_EQ(c.model().index(), 5) << "finishing does not page";
    // A second close while the first is still pending; the window exists until the later steps
    // run. The close must be reported once and the earlier program brought forward once.
    c.window()->close();
    runLaterSteps();
    EXPECT_FALSE(c.hasWindow());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(activated, QStringList{QStringLiteral("org.editor")});
}

// With this program itself in front there is no other one to remember. Closing is still reported,
// but nothing is activated.
TEST_F(OnboardingFixture, OwnProgramInFrontLeavesNothingToReturnTo)
{
    workspace.setFrontmost(QStringLiteral("stovary"));
    OnboardingWindowController& c = makeController();
    c.show();
    EXPECT_FALSE(c.returnApp());
    c.window()->close();
    runLaterSteps();
    EXPECT_TRUE(activated.isEmpty());
    EXPECT_EQ(closes, 1);
}

// A click in the window hides the panel when it is visible, done warming up and not pinned; each
// of the other cases breaks one of these conditions.
TEST_F(OnboardingFixture, APressHidesOnlyAVisibleUnpinnedSettledPanel)
{
    struct Case {
        const char* what;
        bool visible;
        bool warming;
        bool pinned;
        bool hides;
    };
    const std::vector<Case> cases{
        {"visible, unpinned", true, false, false, true},
        {"hidden", false, false, false, false},
        {"warming up", true, true, false, false},
        {"pinned", true, false, true, false},
    };
    OnboardingWindowController& c = makeController();
    c.show();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        panel.visible = k.visible;
        panel.warming = k.warming;
        pinned = k.pinned;
        // Each case counts its own hides, as the same window and panel serve them all.
        panel.hides.clear();
        QTest::mouseClick(c.view(), Qt::LeftButton, {}, QPoint(280, 100));
        // The fake records the flag passed with a hide, so the expected list is one false, or
        // empty when the panel has to stay.
        EXPECT_EQ(panel.hides, k.hides ? std::vector<bool>{false} : std::vector<bool>{});
    }
}

// The sentence follows a change of mode or modifier by itself, while a new shortcut is followed by
// a call to refreshShortcut().
TEST_F(OnboardingFixture, SetupPageShowsTheShortcutSentenceAndTheRows)
{
    // Set before the controller is made, so the row starts out without access and shows no check
    // mark.
    trusted = false;
    OnboardingWindowController& c = makeController();
    c.show();
    c.model().stepBy(5);
    ShortcutSentence* sentence = c.view()->shortcutSentence();
    ASSERT_TRUE(sentence);
    settings->setActivationMode(AppSettings::ActivationMode::shortcut);
    EXPECT_EQ(sentence->accessibleName(),
        QStringLiteral("Press Control Space to open the panel, then click an item to paste it."));
    shortcuts.setShortcut(QString::fromLatin1(GlobalShortcut::togglePanel), QKeyCombination(Qt::AltModifier, Qt::Key_K));
    sentence->refreshShortcut();
    EXPECT_EQ(sentence->accessibleName(), QStringLiteral("Press Alt K to open the panel, then click an item to paste it."));
    settings->setActivationMode(AppSettings::ActivationMode::doubleTap);
    settings->setDoubleTapModifier(AppSettings::DoubleTapModifier::shift);
    EXPECT_EQ(
        sentence->accessibleName(), QStringLiteral("Double tap Shift to open the panel, then click an item to paste it."));
    auto* pasting = c.view()->findChild<AllowPastingRow*>();
    ASSERT_TRUE(pasting);
    EXPECT_FALSE(pasting->showsCheckMark());
}

// Measures the free space around the copy in the copy area's own coordinates. On ordinary pages a
// headline starting at 66 needs 50 free below, since 66 - 16 = 50. The setup page instead ends 8
// above the bottom of the area.
TEST_F(OnboardingTransitionTest, PageCopyIsCentredAndTheSetupCopyEndsAboveTheFooter)
{
    OnboardingWindowController& c = makeController();
    c.show();
    OnboardingView* view = c.view();
    for (int page = 0; page < OnboardingPage::count; ++page) {
        SCOPED_TRACE(page);
        // Page 0 is already showing after show(), so the first pass does not step.
        if (page > 0)
            view->forward();
        clock.run(500ms);
        ASSERT_FALSE(view->isInTransition());
        QWidget* area = view->copyArea();
        const int top = view->headline()->mapTo(area, QPoint()).y();
        QWidget* content = view->pageContent();
        // Area height less the bottom edge of the content, which gives the space left under it.
        const int below = area->height() - (content->mapTo(area, QPoint()).y() + content->height());
        if (page == OnboardingPage::count - 1) {
            EXPECT_EQ(below, 8);
            continue;
        }
        // Centred, with 16 more above than below.
        EXPECT_NEAR(top - 16, below, 1);
    }
}

TEST_F(OnboardingTransitionTest, ShortcutSentenceOnOneLineSharesItsBaselineWithTheKeyCaps)
{
    OnboardingWindowController& c = makeController();
    c.show();
    c.model().stepBy(5);
    clock.run(500ms);
    ShortcutSentence* sentence = c.view()->shortcutSentence();
    ASSERT_TRUE(sentence);
    settings->setActivationMode(AppSettings::ActivationMode::shortcut);
    // A changed text only schedules a new layout; this carries it out now, so the positions read
    // below are current.
    sentence->layout()->activate();
    // Finds the label with exactly this text, or null. The cast gives both returns the same type,
    // which the lambda's deduced return type requires.
    const auto labelWith = [&](const QString& text) {
        for (QLabel* label : sentence->findChildren<QLabel*>())
            if (label->text() == text)
                return label;
        return static_cast<QLabel*>(nullptr);
    };
    QLabel* lead = labelWith(QStringLiteral("Press"));
    QLabel* second = labelWith(ShortcutPhrasing::second);
    ASSERT_TRUE(lead && second);
    // If the sentence wrapped, the second part would start again at the left and not to the right
    // of the lead.
    ASSERT_EQ(lead->mapTo(sentence, QPoint()).x() < second->mapTo(sentence, QPoint()).x(), true) << "one line";
    // Same font, same height, same top: the texts sit on one baseline.
    EXPECT_EQ(lead->height(), second->height());
    EXPECT_EQ(lead->mapTo(sentence, QPoint()).y(), second->mapTo(sentence, QPoint()).y());
    const Keycap* cap = sentence->findChild<Keycap*>();
    ASSERT_TRUE(cap);
    // The caps may differ in height from the text, so their vertical middles are compared instead
    // of their tops.
    EXPECT_EQ(
        cap->mapTo(sentence, QPoint(0, cap->height() / 2)).y(), lead->mapTo(sentence, QPoint(0, lead->height() / 2)).y());
}

} // namespace
