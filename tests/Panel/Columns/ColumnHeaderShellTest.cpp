/*
 * Tests the painted column header by what it puts on screen and what it tells a screen reader.
 * Headers get their inputs, a chrome that names the clearable columns, and fades shared through
 * the panel services; then grabbed images are compared, since title, toggles and "Clear" are
 * painted rather than being child widgets. Frame clock and power state are faked, so a fade can be
 * stopped halfway or skipped. Hover and clicks need a shown, exposed window, while purely painted
 * comparisons work on a hidden header.
 */
#include "Panel/Columns/ColumnHeaderShell.h"
#include "Panel/State/Layout/HistoryToggleFades.h"
#include "Panel/State/Layout/PanelChrome.h"
#include "support/FakeFrameClock.h"
#include "support/OnBattery.h"
#include "support/PaintCounter.h"
#include "support/TestPanelServices.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QEnterEvent>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The header's top padding and row height: the title and the toggles sit in
// the band between them.
constexpr int rowTop = 20;
// The row is 24 high, and loops over it stop before this value, so they read 20 to 43.
constexpr int rowBottom = 44;

// The leftmost column at which the header paints anything in its row band.
int firstInkColumn(ColumnHeaderShell& header)
{
    // The background colour is read near the top right corner, above the row, where nothing may be
    // painted. Callers fill the background first, so an untouched pixel equals it exactly.
    const QImage image = header.grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, 2);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = rowTop; y < rowBottom; ++y) {
            if (image.pixel(x, y) != background)
                return x;
        }
    }
    // An empty band gives -1. Callers must rule that out before they compare two headers, or two
    // blank ones would pass as equal.
    return -1;
}

// Callbacks and the view mode toggle stay at their defaults, so a test sets just what it is about.
ColumnHeaderShell::Inputs kindColumn(const QString& title, bool historyToggle)
{
    ColumnHeaderShell::Inputs inputs;
    inputs.title = title;
    inputs.showHistoryToggle = historyToggle;
    return inputs;
}

} // namespace

TEST(ColumnHeaderShellTest, WhileHistoryShowsTheNextColumnsTitleStartsWhereEveryOtherTitleStarts)
{
    TestPanelServices panel;
    // The fades belong to the panel services that both headers were given, so one call to
    // setToggleProgress moves the toggle in the sliding header. The plain one shows no toggle and
    // stays as it was.
    HistoryToggleFades& fades = *panel.services().historyFades;
    ColumnHeaderShell plain{panel.services()};
    plain.setInputs(kindColumn(QStringLiteral("Text"), false));
    plain.setAutoFillBackground(true);
    plain.resize(200, plain.sizeHint().height());
    ColumnHeaderShell sliding{panel.services()};
    sliding.setInputs(kindColumn(QStringLiteral("Text"), true));
    sliding.setAutoFillBackground(true);
    sliding.resize(200, sliding.sizeHint().height());

    // History shown: the toggle has faded out and slid away with the title.
    const int plainStart = firstInkColumn(plain);
    // 18 is the leading padding of a title. The check also fails on -1, so the comparison after it
    // cannot succeed with nothing painted.
    ASSERT_GE(plainStart, 18);
    EXPECT_EQ(firstInkColumn(sliding), plainStart);

    // History hidden: the toggle stands 14 in, 24 wide, the title 6 after it.
    fades.setToggleProgress(1);
    const int toggleStart = firstInkColumn(sliding);
    // The icon need not fill its 24 wide frame up to the edge, so its first ink may lie up to 7
    // pixels inside, from 14 to 21.
    EXPECT_GE(toggleStart, 14);
    EXPECT_LT(toggleStart, 14 + 8);
    // The strip of 14 columns before the toggle must match the plain header, whose title starts at
    // 18 or later. Ink left behind by the slide would show up here.
    EXPECT_EQ(sliding.grab().toImage().copy(0, rowTop, 14, rowBottom - rowTop),
        plain.grab().toImage().copy(0, rowTop, 14, rowBottom - rowTop));
}

TEST(ColumnHeaderShellTest, TheToggleLightsUnderThePointerAndTakesClicksOnlyOnceMostlyShown)
{
    TestPanelServices panel;
    HistoryToggleFades& fades = *panel.services().historyFades;
    ColumnHeaderShell header{panel.services()};
    int toggles = 0;
    ColumnHeaderShell::Inputs inputs = kindColumn(QStringLiteral("Text"), true);
    inputs.onToggleHistory = [&] { ++toggles; };
    header.setInputs(inputs);
    header.setAutoFillBackground(true);
    header.resize(200, header.sizeHint().height());
    header.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
    // The 24 x 24 frame of the fully shown toggle: 14 in, in the row band.
    const QPoint insideFrame(14 + 2, rowTop + 2);

    // Half shown is still too faint to be pressed, so this click must not reach the callback
    // though it lands inside the frame.
    fades.setToggleProgress(0.5);
    QTest::mouseClick(&header, Qt::LeftButton, {}, insideFrame);
    EXPECT_EQ(toggles, 0);

    fades.setToggleProgress(1);
    // The pointer arrives from outside the frame: a move to where it already is brings no event.
    QTest::mouseMove(&header, QPoint(header.width() - 2, 1));
    // The resting colour is taken with the pointer at the far corner, from the same pixel that is
    // read again under hover. It lies 2 pixels inside the frame, near its corner, so the test
    // looks at the fill and not at the icon.
    const QRgb resting = header.grab().toImage().pixel(insideFrame);
    QTest::mouseMove(&header, insideFrame);
    EXPECT_NE(header.grab().toImage().pixel(insideFrame), resting); // the hover fill
    QTest::mouseClick(&header, Qt::LeftButton, {}, insideFrame);
    EXPECT_EQ(toggles, 1);
}

TEST(ColumnHeaderShellTest, ClearFadesInWithTheHeadersHoverAndAppearsAtOnceOnBattery)
{
    // Frames come when the test calls frameAfter, so the fade stands still between two grabs.
    FakeFrameClock clock;
    PanelChrome chrome;
    chrome.setClearableCategories({QStringLiteral("Text")});
    TestPanelServices panel;
    ColumnHeaderShell header{panel.services()};
    header.setChrome(&chrome);
    header.setInputs(kindColumn(QStringLiteral("Text"), false));
    header.setAutoFillBackground(true);
    header.resize(200, header.sizeHint().height());
    header.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
    // "Clear" stands at the trailing end of the row.
    const QRect clearArea(120, rowTop, 200 - 18 - 120, rowBottom - rowTop);
    const QImage resting = header.grab().toImage().copy(clearArea);
    // Ink is the sum of grey differences from the resting picture, so 0 means that it looks as it
    // did before the hover, and a stronger "Clear" gives a larger sum. The resting picture
    // therefore has to be taken before the header hears of the pointer.
    const auto inkOf = [&](const QImage& image) {
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += std::abs(qGray(image.pixel(x, y)) - qGray(resting.pixel(x, y)));
        return ink;
    };

    // The event is handed to the header directly, so hover begins at a known moment without moving
    // a real pointer. The same object serves again for the battery part.
    QEnterEvent enter(QPointF(40, 30), QPointF(40, 30), QPointF(40, 30));
    QCoreApplication::sendEvent(&header, &enter);
    ASSERT_TRUE(header.isHeaderHovering());
    EXPECT_EQ(inkOf(header.grab().toImage().copy(clearArea)), 0); // no frame yet
    // After 75 ms the fade is under way, and after 175 ms in all it is taken as complete. The wide
    // bounds, a fifth to four fifths of the full ink, leave room for an easing curve.
    clock.frameAfter(75ms);
    const int halfway = inkOf(header.grab().toImage().copy(clearArea));
    clock.frameAfter(100ms);
    const int shown = inkOf(header.grab().toImage().copy(clearArea));
    EXPECT_GT(halfway, shown / 5);
    EXPECT_LT(halfway, shown * 4 / 5);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&header, &leave);
    // 200 ms is more than the fade in was given, so the area must be back at exactly its resting
    // look.
    clock.frameAfter(200ms);
    EXPECT_EQ(inkOf(header.grab().toImage().copy(clearArea)), 0);

    const OnBattery battery;
    QCoreApplication::sendEvent(&header, &enter);
    // No frame was run since the pointer came back, yet the ink equals that of the finished fade.
    // This also confirms that 175 ms was enough above.
    EXPECT_EQ(inkOf(header.grab().toImage().copy(clearArea)), shown);
}

TEST(ColumnHeaderShellTest, AScreenReaderSeesThePaintedControlsAsButtonsItCanPress)
{
    PanelChrome chrome;
    chrome.setClearableCategories({QStringLiteral("Files")});
    TestPanelServices panel;
    HistoryToggleFades& fades = *panel.services().historyFades;
    ColumnHeaderShell header{panel.services()};
    header.setChrome(&chrome);
    int toggledHistory = 0;
    // One counter per control, so a press that reached the wrong callback leaves the expected
    // counter at 0 and is noticed.
    int cleared = 0;
    int toggledMode = 0;
    ColumnHeaderShell::Inputs inputs = kindColumn(QStringLiteral("Files"), true);
    inputs.showViewModeToggle = true;
    inputs.onToggleHistory = [&] { ++toggledHistory; };
    inputs.onClearRequested = [&] { ++cleared; };
    inputs.onToggleViewMode = [&] { ++toggledMode; };
    header.setInputs(inputs);
    header.resize(240, header.sizeHint().height());
    fades.setToggleProgress(1); // History hidden: its toggle shows here

    // The interface is asked for once and kept for the whole test. Later changes to the chrome and
    // the fades must show through it, as the last part checks.
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(&header);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Files"));
    ASSERT_EQ(row->childCount(), 3) << "\"Clear\" is there without the pointer over the header";
    struct Expected {
        QString name;
        // A pointer rather than a value, because the count is read after the press and the table
        // is built before it.
        const int* presses;
    };
    // The order of the rows is the order of the children: history toggle, "Clear", view mode
    // toggle. The loop uses the index both for the child and for its expected name.
    const Expected expected[] = {{QStringLiteral("Hide History"), &toggledHistory}, {QStringLiteral("Clear"), &cleared},
        {QStringLiteral("Show as Grid"), &toggledMode}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        QAccessibleInterface* button = row->child(i);
        ASSERT_TRUE(button);
        // Assistive tools may hold on to a child's interface, so asking twice must give the same
        // object and not a new one per question.
        EXPECT_EQ(button, row->child(i)) << "the same button each time";
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), expected[i].name);
        EXPECT_EQ(button->parent(), row);
        EXPECT_EQ(row->indexOfChild(button), i);
        // An accessible rectangle is in screen coordinates. Its corner is mapped back into the
        // header and its size kept, which then must fit inside the header.
        EXPECT_TRUE(header.rect().contains(QRect(header.mapFromGlobal(button->rect().topLeft()), button->rect().size())));
        ASSERT_TRUE(button->actionInterface());
        // Pressing goes through the accessibility action and needs no pointer, no hover and no
        // shown window.
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(*expected[i].presses, 1);
    }

    // A column that cannot be cleared, History shown: nothing but the mode toggle.
    chrome.setClearableCategories({});
    // Progress 0 takes the history toggle away and the empty set takes "Clear", so the three
    // children shrink to one, and the remaining button moves up to index 0.
    fades.setToggleProgress(0);
    ASSERT_EQ(row->childCount(), 1);
    EXPECT_EQ(row->child(0)->text(QAccessible::Name), QStringLiteral("Show as Grid"));
}

TEST(ColumnHeaderShellTest, AHeaderWhoseTitleFontOrWidthChangedPaintsWhatAHeaderMadeSoPaints)
{
    TestPanelServices panel;
    QFont larger;
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    struct Step {
        const char* change;
        QString title;
        int width;
        // No value means the font is left alone, not put back. Steps without a font must therefore
        // stand before the first step that sets one, or the kept header would still have the
        // larger font while the new one has the default.
        std::optional<QFont> font;
    };
    const Step steps[] = {
        {"as made", QStringLiteral("Text"), 200, std::nullopt},
        {"a longer title, cut", QStringLiteral("A title far too long for the header"), 200, std::nullopt},
        {"narrower", QStringLiteral("A title far too long for the header"), 120, std::nullopt},
        {"a larger font", QStringLiteral("A title far too long for the header"), 120, larger},
        {"the short title again", QStringLiteral("Text"), 120, larger},
    };
    // The height is read from the size hint after title and font are set, so it fits the new font.
    // Both headers go through this same path and differ just in what they went through before.
    const auto look = [&](ColumnHeaderShell& header, const Step& step) {
        header.setInputs(kindColumn(step.title, false));
        if (step.font)
            header.setFont(*step.font);
        header.setAutoFillBackground(true);
        header.resize(step.width, header.sizeHint().height());
        return header.grab().toImage();
    };
    // This header lives through all steps, so anything it remembers from an earlier title, font or
    // width would show as a difference. The header it is compared with is made anew in each step
    // and has nothing to remember.
    ColumnHeaderShell shown{panel.services()};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        const QImage painted = look(shown, step);
        ColumnHeaderShell made{panel.services()};
        EXPECT_EQ(painted, look(made, step));
    }
}

TEST(ColumnHeaderShellTest, ANewSetOfClearableColumnsRepaintsAHeaderOnlyWhenItChangesWhatTheHeaderShows)
{
    PanelChrome chrome;
    TestPanelServices panel;
    const OnBattery battery; // "Clear" shows at once under the pointer
    ColumnHeaderShell header{panel.services()};
    header.setChrome(&chrome);
    header.setAutoFillBackground(true);
    header.setInputs(kindColumn(QStringLiteral("Text"), false));
    header.resize(200, header.sizeHint().height());
    header.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
    // What the header repaints, as the region of its paint events.
    RepaintedRegion repaints;
    header.installEventFilter(&repaints);
    // Any repaint the change asked for has come once a probe's asked after it has.
    const QRect probe(0, 0, 1, 1);
    const auto repaintedAfter = [&](const QSet<QString>& clearable) {
        // Repaints asked for by the new inputs or by the hover are let through first. Then the
        // region is cleared, which also drops the paint caused by grabbing the header, so what is
        // gathered afterwards belongs to the new clearable set.
        QCoreApplication::processEvents();
        repaints.region = QRegion();
        chrome.setClearableCategories(clearable);
        // The probe gives the wait something sure to arrive, even when the change asks for no
        // repaint. Without it a correct "no repaint" could not be told from one that is late.
        header.update(probe);
        EXPECT_TRUE(QTest::qWaitFor([&] { return repaints.region.contains(probe); }));
        // A region larger than the single probe pixel means the header asked for a repaint itself.
        return repaints.region != QRegion(probe);
    };
    const QString text = QStringLiteral("Text");
    const QString code = QStringLiteral("Code");
    const QString longTitle = QStringLiteral("Text snippets kept from the week");
    QEnterEvent enter(QPointF(40, 30), QPointF(40, 30), QPointF(40, 30));
    QEvent leave(QEvent::Leave);
    struct Step {
        const char* change;
        QString title;
        bool hovered;
        QSet<QString> clearable;
        // Whether the change of the clearable set must lead to a repaint, given the title and
        // hover state of the step.
        bool repaints;
    };
    // The order matters, as each step starts from the set the one before left in the chrome. "Its
    // shown Clear gone", for example, goes from a set with "Text" to an empty one while the
    // pointer is still over the header.
    const Step steps[] = {
        {"another column's Clear", text, false, {code}, false},
        {"its own Clear, not shown, room left for the title", text, false, {code, text}, false},
        {"its own state unchanged", text, false, {text}, false},
        {"no Clear again, nothing else changed", text, false, {}, false},
        {"its Clear shown under the pointer", text, true, {text}, true},
        {"its shown Clear gone", text, true, {}, true},
        {"a long title cut shorter for its Clear", longTitle, false, {longTitle}, true},
        {"the long title given its room again", longTitle, false, {}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        header.setInputs(kindColumn(step.title, false));
        // Enter or leave is sent when the state has to change, so a step that stays hovered gets
        // no second enter event.
        if (step.hovered != header.isHeaderHovering())
            QCoreApplication::sendEvent(&header, step.hovered ? static_cast<QEvent*>(&enter) : &leave);
        ASSERT_EQ(header.isHeaderHovering(), step.hovered);
        // The screen shows what the header painted last; a repaint would show this.
        const QImage shown = header.grab().toImage();
        const bool repainted = repaintedAfter(step.clearable);
        EXPECT_EQ(repainted, step.repaints);
        // The table is checked against the pixels as well: the picture from before the change and
        // the one after it must differ in the same steps in which a repaint came.
        EXPECT_EQ(repainted, header.grab().toImage() != shown) << "a repaint exactly where the pixels change";
    }
}
