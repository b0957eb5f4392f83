/*
 * Checks the rules behind the first-run window piece by piece: page table, body markup, paging,
 * placement, shortcut wording, paste access and the two animations. Several rules are tables of
 * cases run through one loop, with SCOPED_TRACE naming the row that failed. Time is simulated: the
 * paste watch takes its answers and delays from a fixture whose advance() moves a counter of
 * milliseconds, while the transition and the dots run on a FakeFrameClock. A timed test therefore
 * starts its object first and then moves the clock in exact steps.
 */
#include "Onboarding/OnboardingControls.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPage.h"
#include "Onboarding/PageTransition.h"
#include "Onboarding/PasteAccessWatch.h"
#include "Onboarding/ShortcutPhrasing.h"
#include "Onboarding/WindowPlacement.h"
#include "support/FakeFrameClock.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <map>

using namespace std::chrono_literals;

namespace {

// Ids must equal the position in the list, 0 to 5, and the setup page comes last. Adding a page
// also shifts the last index, 5, that the model test below clamps to.
TEST(OnboardingPages, TableHoldsSixPagesInOrderWithTheSetupPageLast)
{
    struct Row {
        QString headline;
        OnboardingPage::MediaKind kind;
        QString resource;
        bool isSetup;
        int bodyWidth;
    };
    using K = OnboardingPage::MediaKind;
    const std::vector<Row> expected{
        {QStringLiteral("Clipboarding done right."), K::loop, QStringLiteral("onboarding-columns"), false, 440},
        {QStringLiteral("Code detection"), K::loop, QStringLiteral("onboarding-code"), false, 460},
        {QStringLiteral("Color formats"), K::loop, QStringLiteral("onboarding-colors"), false, 440},
        {QStringLiteral("Files & Media"), K::loop, QStringLiteral("onboarding-files-media"), false, 440},
        {QStringLiteral("Content & password filters"), K::still, QStringLiteral("onboarding-exclusions"), false, 440},
        {QStringLiteral("Quick access"), K::still, QStringLiteral("onboarding-open"), true, 440},
    };
    const auto& pages = OnboardingPage::all();
    // ASSERT rather than EXPECT, because the loop reads expected[i] and a seventh page would run
    // past its end. The cast is needed since vector sizes are unsigned and Qt's are signed.
    ASSERT_EQ(pages.size(), int(expected.size()));
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].id, i);
        EXPECT_EQ(pages[i].headline, expected[i].headline);
        EXPECT_EQ(pages[i].media.kind, expected[i].kind);
        EXPECT_EQ(pages[i].media.resource, expected[i].resource);
        EXPECT_EQ(pages[i].isSetup, expected[i].isSetup);
        EXPECT_EQ(pages[i].bodyWidth, expected[i].bodyWidth);
        // Checked for presence alone, so a description can be reworded without touching the table.
        EXPECT_FALSE(pages[i].mediaDescription.isEmpty());
    }
}

// Text between two markers becomes a strong run and the markers are dropped. Empty runs are left
// out: "**x**, **y**." starts straight with the strong "x", and "****" encloses nothing and gives
// an empty list.
TEST(OnboardingPages, BodyRunsSplitAtPairedAsterisks)
{
    struct Case {
        QString text;
        QList<BodyRun> runs;
    };
    const std::vector<Case> cases{
        {QStringLiteral("plain"), {{QStringLiteral("plain"), false}}},
        {QStringLiteral("a **b** c"),
            {{QStringLiteral("a "), false}, {QStringLiteral("b"), true}, {QStringLiteral(" c"), false}}},
        {QStringLiteral("**x**, **y**."),
            {{QStringLiteral("x"), true}, {QStringLiteral(", "), false}, {QStringLiteral("y"), true},
                {QStringLiteral("."), false}}},
        {QStringLiteral("line\n**bold**"), {{QStringLiteral("line\n"), false}, {QStringLiteral("bold"), true}}},
        // An unpaired marker leaves the whole text raw.
        {QStringLiteral("a **b c"), {{QStringLiteral("a **b c"), false}}},
        {QStringLiteral("****"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parseBodyRuns(c.text), c.runs);
    }
}

// Ties the first page's text to the markup: the six words must each stand in their own pair of
// asterisks, in this order.
TEST(OnboardingPages, FirstPageEmphasisesTheSixKindsAndKeepsItsLineBreak)
{
    const QList<BodyRun> runs = parseBodyRuns(OnboardingPage::all()[0].body);
    QStringList strong;
    for (const BodyRun& run : runs) {
        if (run.strong)
            strong << run.text;
    }
    EXPECT_EQ(strong, (QStringList{"Text", "Code", "Links", "Files", "Media", "Colors"}));
    // None of the strong words ends in a newline, so the first run is the plain text ahead of them
    // and the break falls right before the emphasised list.
    EXPECT_TRUE(runs[0].text.endsWith(u'\n'));
}

// A fresh model stands at index 0 with direction 1. stepBy() clamps to 0 to 5 and leaves both
// values alone when the index stays the same: from 5 by 1 the target 6 is cut to 5, so no signal
// follows. From 2 by -5 the target -3 is cut to 0, which is a change, so index and direction each
// signal once.
TEST(OnboardingModel, StepClampsAndWritesDirectionOnlyOnChange)
{
    struct Case {
        int from;
        int delta;
        int index;
        int direction;
        int indexSignals;
        int directionSignals;
    };
    const std::vector<Case> cases{
        {0, 1, 1, 1, 1, 0},
        {0, -1, 0, 1, 0, 0}, // clamp: nothing written
        {0, 0, 0, 1, 0, 0},
        {4, 3, 5, 1, 1, 0}, // clamped to the last page
        {5, 1, 5, 1, 0, 0},
        {3, -1, 2, -1, 1, 1}, // first step back writes -1
        {2, -5, 0, -1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.delta);
        OnboardingModel model;
        // Steps up from 0, so the direction is still 1 when the measured step begins. The spies
        // are attached afterwards to keep this preparing step out of their counts.
        model.stepBy(c.from);
        QSignalSpy indexes(&model, &OnboardingModel::indexChanged);
        QSignalSpy directions(&model, &OnboardingModel::directionChanged);
        model.stepBy(c.delta);
        EXPECT_EQ(model.index(), c.index);
        EXPECT_EQ(model.direction(), c.direction);
        EXPECT_EQ(indexes.count(), c.indexSignals);
        EXPECT_EQ(directions.count(), c.directionSignals);
    }
}

// The table above starts each case with direction 1, so the way back from -1 to 1 needs its own
// walk: 0, 2, 1, 2.
TEST(OnboardingModel, StepForwardAfterBackWritesPlusOneAgain)
{
    OnboardingModel model;
    model.stepBy(2);
    model.stepBy(-1);
    ASSERT_EQ(model.direction(), -1);
    model.stepBy(1);
    EXPECT_EQ(model.direction(), 1);
    EXPECT_EQ(model.index(), 2);
}

// The first rectangle of a screen decides whether the pointer is on it, the second is the area to
// centre in. On the first screen x is (1920 - 560) / 2 = 680 and y is 30 + (1050 - 624) / 2 = 243.
// On the second the halves are 360.5 and 200.5, rounded up to 361 and 201, which gives 1920 + 361
// = 2281 and 201.
TEST(WindowPlacement, CentresOnTheScreenUnderThePointerWithHalfOpenEdges)
{
    const QList<ScreenArea> screens{
        {QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050)},
        {QRect(1920, 0, 1281, 1025), QRect(1920, 0, 1281, 1025)},
    };
    struct Case {
        const char* what;
        QPoint pointer;
        int primary;
        std::optional<QPoint> origin;
    };
    // The pointer at (10, 10) lies above the first screen's usable area, which starts at y 30, yet
    // still selects that screen.
    const std::vector<Case> cases{
        {"first screen, under the top bar", QPoint(10, 10), 0, QPoint(680, 243)},
        {"second screen, odd sizes round half away from zero", QPoint(2000, 500), 0, QPoint(2281, 201)},
        // QRect's right edge is x + width - 1, so 1920 belongs to the second.
        {"first pixel of the second screen", QPoint(1920, 5), 0, QPoint(2281, 201)},
        {"outside every screen: the primary", QPoint(5000, 5000), 1, QPoint(2281, 201)},
        {"outside, no valid primary: the first", QPoint(-10, -10), -1, QPoint(680, 243)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(centredOriginUnderPointer(c.pointer, screens, c.primary, QSize(560, 624)), c.origin);
    }
    // Without screens there is nothing to centre on, so no origin comes back, even though the
    // primary index 0 is given.
    EXPECT_EQ(centredOriginUnderPointer(QPoint(), {}, 0, QSize(560, 624)), std::nullopt);
}

// The visible parts are lead, key caps and trail; spoken is the whole sentence for screen readers.
// The two differ on purpose: the cap reads "Ctrl" or "PgUp" where the sentence says "Control" or
// "Page Up". With no shortcut set, the lead carries the tray icon wording and caps and trail stay
// empty.
TEST(ShortcutPhrasing, WordsAndCapsPerModeAndModifier)
{
    using Mode = AppSettings::ActivationMode;
    using Mod = AppSettings::DoubleTapModifier;
    const QString then = QStringLiteral(" then click an item to paste it.");
    struct Case {
        const char* what;
        Mode mode;
        Mod modifier;
        // Empty means that no shortcut is set. In double tap mode the value has no effect, as the
        // first case shows by passing one.
        std::optional<QKeyCombination> shortcut;
        ShortcutPhrasing phrasing;
    };
    const QString opens = QStringLiteral("to open the panel,");
    // The case with four modifiers combines them in another order than the caps expect, since the
    // flags hold no order and the phrasing has to supply Ctrl, Alt, Shift, Super.
    const std::vector<Case> cases{
        {"double tap shift, shortcut ignored", Mode::doubleTap, Mod::shift,
            QKeyCombination(Qt::ControlModifier, Qt::Key_Space),
            {"Double tap", {"Shift"}, opens, "Double tap Shift to open the panel," + then}},
        {"double tap option", Mode::doubleTap, Mod::option, std::nullopt,
            {"Double tap", {"Alt"}, opens, "Double tap Alt to open the panel," + then}},
        // The command role is the Ctrl key, the control role the Super key.
        {"double tap command", Mode::doubleTap, Mod::command, std::nullopt,
            {"Double tap", {"Ctrl"}, opens, "Double tap Control to open the panel," + then}},
        {"double tap control", Mode::doubleTap, Mod::control, std::nullopt,
            {"Double tap", {"Super"}, opens, "Double tap Super to open the panel," + then}},
        {"no shortcut", Mode::shortcut, Mod::option, std::nullopt,
            {"Click the tray icon to open the panel,", {}, {}, "Click the tray icon to open the panel," + then}},
        {"control space", Mode::shortcut, Mod::option, QKeyCombination(Qt::ControlModifier, Qt::Key_Space),
            {"Press", {"Ctrl", "Space"}, opens, "Press Control Space to open the panel," + then}},
        {"super return speaks the key name", Mode::shortcut, Mod::option, QKeyCombination(Qt::MetaModifier, Qt::Key_Return),
            {"Press", {"Super", "Return"}, opens, "Press Super Return to open the panel," + then}},
        {"every modifier in keyboard order", Mode::shortcut, Mod::option,
            QKeyCombination(Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, Qt::Key_K),
            {"Press", {"Ctrl", "Alt", "Shift", "Super", "K"}, opens,
                "Press Control Alt Shift Super K to open the panel," + then}},
        {"abbreviated key spoken in full", Mode::shortcut, Mod::option, QKeyCombination(Qt::AltModifier, Qt::Key_PageUp),
            {"Press", {"Alt", "PgUp"}, opens, "Press Alt Page Up to open the panel," + then}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared part by part, so a failure tells whether the caps or the sentence is off.
        const ShortcutPhrasing got = ShortcutPhrasing::make(c.mode, c.modifier, c.shortcut);
        EXPECT_EQ(got.lead, c.phrasing.lead);
        EXPECT_EQ(got.caps, c.phrasing.caps);
        EXPECT_EQ(got.trail, c.phrasing.trail);
        EXPECT_EQ(got.spoken, c.phrasing.spoken);
    }
}

// The watch over a fake clock: after() queues work at a due time, advance()
// runs what has come due.
class PasteWatchTest : public ::testing::Test {
protected:
    // Builds the watch from four functions: is access trusted, was it requested before, request
    // it, and run work after a delay. They read the fixture's fields at the time of the call, so a
    // test can change trusted while the watch is running.
    PasteAccessWatch& makeWatch()
    {
        watch = std::make_unique<PasteAccessWatch>(PasteAccessWatch::Dependencies{[this] {
                                                                                      ++trustChecks;
                                                                                      return trusted;
                                                                                  },
            [this] { return requested; },
            [this] {
                // Asking marks access as requested but does not grant it; a test grants it by
                // setting trusted itself.
                ++requests;
                requested = true;
            },
            [this](std::chrono::milliseconds delay, std::function<void()> work) {
                // The key is the absolute due time: a delay of 600 queued at 0 is due at 600. No
                // handle is given back, so queued work cannot be withdrawn.
                pending.emplace(now + int(delay.count()), std::move(work));
            }});
        return *watch;
    }

    // Runs due work in order of time, including work queued on the way. If a piece due at 600
    // queues another with a delay of 1000, that one is due at 1600 and still runs within an
    // advance(3000) from 0.
    void advance(int ms)
    {
        const int until = now + ms;
        while (!pending.empty() && pending.begin()->first <= until) {
            // Taken out of the map before it runs, because the work may add entries itself.
            auto node = pending.extract(pending.begin());
            // The clock stands at the due time while the work runs, so a delay queued from inside
            // counts from there and not from the end of the span.
            now = node.key();
            node.mapped()();
        }
        // The rest of the span passes too, even when nothing was due in it.
        now = until;
    }

    bool trusted = false;
    bool requested = false;
    int requests = 0;
    int trustChecks = 0;
    int now = 0;
    // A multimap, since two pieces of work may share a due time; they then run in the order they
    // were queued.
    std::multimap<int, std::function<void()>> pending;
    // Declared last and so destroyed first, while the fields and the queue that its functions
    // refer to still exist.
    std::unique_ptr<PasteAccessWatch> watch;
};

// granted() reports a change, so access that exists from the beginning gives canPaste() without a
// signal. The empty queue shows that no polling was left running.
TEST_F(PasteWatchTest, AlreadyTrustedNeverRequestsNorReports)
{
    trusted = true;
    PasteAccessWatch& w = makeWatch();
    QSignalSpy granted(&w, &PasteAccessWatch::granted);
    w.start();
    advance(5000);
    EXPECT_TRUE(w.canPaste());
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(granted.count(), 0);
    EXPECT_TRUE(pending.empty());
}

TEST_F(PasteWatchTest, FirstRunRequestsOnceAfterTheDelayThenPollsEverySecondUntilGranted)
{
    PasteAccessWatch& w = makeWatch();
    QSignalSpy granted(&w, &PasteAccessWatch::granted);
    w.start();
    // 599 and then 1 pin the delay to exactly 600 ms: no request just before it, one request on
    // it.
    advance(599);
    EXPECT_EQ(requests, 0);
    advance(1);
    EXPECT_EQ(requests, 1);
    // Taken as a baseline, so that checks made up to the request do not count; the next 3000 ms
    // must then add three, one per second.
    const int checksBefore = trustChecks;
    advance(3000);
    EXPECT_EQ(trustChecks - checksBefore, 3);
    EXPECT_FALSE(w.canPaste());
    trusted = true;
    advance(1000);
    EXPECT_TRUE(w.canPaste());
    EXPECT_EQ(granted.count(), 1);
    EXPECT_EQ(requests, 1);
    // Five more seconds prove that polling ends with the grant: no second signal and nothing left
    // in the queue.
    advance(5000);
    EXPECT_EQ(granted.count(), 1);
    EXPECT_TRUE(pending.empty());
}

// A request made in an earlier run rules out a new prompt.
TEST_F(PasteWatchTest, EarlierRequestMeansNoPromptAndCancelStopsEverything)
{
    requested = true;
    PasteAccessWatch& w = makeWatch();
    QSignalSpy granted(&w, &PasteAccessWatch::granted);
    w.start();
    advance(2000);
    EXPECT_EQ(requests, 0);
    w.cancel();
    // Access is granted only after cancel(). Work still queued comes due in the next five seconds
    // and must do nothing, so canPaste() stays at its last known value.
    trusted = true;
    advance(5000);
    EXPECT_FALSE(w.canPaste());
    EXPECT_EQ(granted.count(), 0);
}

// At 300 ms the request due at 600 is still waiting; time then runs to 2300, well past it.
TEST_F(PasteWatchTest, CancelInsideTheFirstDelayMakesNoRequest)
{
    PasteAccessWatch& w = makeWatch();
    w.start();
    advance(300);
    w.cancel();
    advance(2000);
    EXPECT_EQ(requests, 0);
}

} // namespace

namespace {

// At 60 frames a second, 300 ms take 18 frames. With the 0 reported by run() itself that makes 19
// steps, and the value 1 appears once, at the end.
TEST(PageTransition, EasesFromZeroAndReportsOneOnlyOnTheLastFrame)
{
    FakeFrameClock clock;
    std::vector<double> steps;
    PageTransition transition(clock);
    transition.run(std::chrono::milliseconds(300), [&steps](double progress) { steps.push_back(progress); });
    EXPECT_EQ(steps, std::vector<double>{0}) << "the start is reported at once";
    // Frame times of 1/60 s add up to a hair under 0.3 s: that frame is the last.
    clock.run(1s);
    EXPECT_FALSE(transition.isRunning());
    ASSERT_EQ(steps.size(), 19u);
    EXPECT_EQ(steps.back(), 1.0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 1.0), 1);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    // steps[4] is the fourth frame after the start, where linear progress would be 4/18.
    EXPECT_LT(steps[4], 4.0 / 18) << "eased in: slower than linear at first";

    steps.clear();
    // With no duration there is no frame to wait for: run() reports 1 at once, skips the 0 and is
    // finished when it returns.
    transition.run(std::chrono::milliseconds::zero(), [&steps](double progress) { steps.push_back(progress); });
    EXPECT_EQ(steps, std::vector<double>{1});
    EXPECT_FALSE(transition.isRunning());
}

} // namespace

namespace {

// The current dot is 18 wide and the others 6. While the current page changes, what one dot loses
// the other gains, so the two together stay at 18 + 6 = 24 and the remaining dots do not shift.
TEST(PageDots, OldDotNarrowsWhileTheNewOneWidensKeepingTheRowWidth)
{
    FakeFrameClock clock;
    PageDots dots(clock, 6, 1);
    const auto widths = [&dots] {
        std::vector<double> all;
        for (int page = 0; page < 6; ++page)
            all.push_back(dots.dotWidth(page));
        return all;
    };
    EXPECT_EQ(widths(), (std::vector<double>{6, 18, 6, 6, 6, 6}));
    EXPECT_EQ(dots.accessibleName(), QStringLiteral("Page 2 of 6"));

    dots.setIndex(2, true);
    // The spoken page changes at once, ahead of the animation, and counts from 1: index 2 is page
    // 3.
    EXPECT_EQ(dots.accessibleName(), QStringLiteral("Page 3 of 6"));
    EXPECT_EQ(widths(), (std::vector<double>{6, 18, 6, 6, 6, 6})) << "the change starts where the dots were";
    clock.run(150ms);
    const std::vector<double> halfway = widths();
    EXPECT_GT(halfway[1], 6);
    EXPECT_LT(halfway[1], 18);
    EXPECT_DOUBLE_EQ(halfway[1] + halfway[2], 24) << "the row keeps its width";
    // Together with the first 150 ms this makes 350, enough for the change to have ended on the
    // exact widths.
    clock.run(200ms);
    EXPECT_EQ(widths(), (std::vector<double>{6, 6, 18, 6, 6, 6}));

    dots.setIndex(0);
    EXPECT_EQ(widths(), (std::vector<double>{18, 6, 6, 6, 6, 6})) << "without animation at once";
}

} // namespace
