/*
 * Follows pastes through PasteService on a fake clock: the item goes onto the clipboard, the
 * target window is activated, a keystroke is posted after a delay, and the earlier content returns
 * once the target has asked for the item and a settling time has passed. The fixture opens a
 * target and a panel window, fills the clipboard and keeps a snapshot of it to compare with after
 * the restore. Keystrokes and restores wait until a test advances the clock, so their times can be
 * checked to the millisecond. The chord table is tested apart from the service, with plain window
 * data.
 */
#include "PasteFixture.h"

#include "Capture/CaptureProcessor.h"
#include "Capture/ClipboardMonitor.h"
#include "Panel/State/Paste/PasteChordTable.h"
#include "Panel/State/Paste/PasteService.h"
#include "support/CapturedOutput.h"
#include "support/FakeWorkspace.h"

#include <QCoreApplication>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Chord = KeyEventPoster::Chord;

// Records the text of each capture instead of processing it. A capture without text leaves a
// placeholder, so it can't go unnoticed in a check for an empty list.
class CountingProcessor final : public CaptureProcessor {
public:
    void process(CaptureInputs inputs) override { texts.append(inputs.string.value_or(QStringLiteral("(no text)"))); }
    QStringList texts;
};

class PasteServiceTest : public PasteFixture {
protected:
    PasteServiceTest()
    {
        target = windows.open(QStringLiteral("Gedit"));
        // The panel: a window of this process, active while the user chooses.
        panel = windows.open(QStringLiteral("stovary"));
        // The process id is what marks this window as our own; the tests where the panel is active
        // depend on it.
        windows.windows[panel].info.processIdentifier = QCoreApplication::applicationPid();
        // Two formats, one of them not text, so a restore that brought back only the text would
        // differ from the snapshot.
        pasteboard.copy({{QStringLiteral("text/plain"), "before"}, {QStringLiteral("application/x-custom"), "\x01\x02"}});
        before = PasteboardSnapshot::take(pasteboard);
        // What the target window receives: the clipboard it asks for at
        // keystroke time.
        keys.onPost = [this](Chord) { targetReads(); };
    }

    PasteService::Target targetInfo() const { return windows.windows.at(target).info; }

    // The active window asks for the clipboard and gets what it holds.
    void targetReads()
    {
        // Noted before the request is sent, as the request is what lets the service go on to its
        // restore.
        received.append(clipboardText());
        pasteboard.request(windows.activeId.value_or(0));
    }

    std::shared_ptr<ClipboardItem> textItem(const QString& text) { return insert(ClipboardItemType::text, text); }

    void paste(const QString& text, PasteService::Delay delay = PasteService::itemPasteDelay)
    {
        service.pasteItem(*textItem(text), targetInfo(), false, delay);
    }

    // Works on the fakes of the base class, which are constructed before it and destroyed after
    // it.
    PasteService service{pasteServices()};
    ActiveWindow::WindowId target = 0;
    ActiveWindow::WindowId panel = 0;
    PasteboardSnapshot before;
    QStringList received;
};

// The timeline of a plain paste: written at 0 ms, typed at 100 ms, and restored at 400 ms, which
// is 300 ms after the target asked.
TEST_F(PasteServiceTest, APastePutsTheItemThereTypesCtrlVIntoTheTargetAndRestoresAfterwards)
{
    FakeWorkspace workspace;
    CountingProcessor* processor = nullptr;
    ClipboardMonitor monitor(store);
    {
        auto owned = std::make_unique<CountingProcessor>();
        // Taken before the move, because the monitor owns the processor afterwards; the pointer is
        // good only while the monitor keeps it.
        processor = owned.get();
        monitor.setCaptureProcessor(std::move(owned));
    }
    monitor.startMonitoring();
    clock.advance(1s);

    paste(QStringLiteral("chosen"));
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen"));
    EXPECT_EQ(windows.activeId, target) << "the target is activated at once";
    clock.advance(99ms);
    EXPECT_TRUE(keys.posted.empty());
    clock.advance(1ms);
    EXPECT_EQ(keys.posted, std::vector<Chord>{Chord::controlV});
    EXPECT_EQ(received, QStringList{QStringLiteral("chosen")});
    clock.advance(299ms);
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen"));
    clock.advance(1ms);
    EXPECT_EQ(PasteboardSnapshot::take(pasteboard), before);
    EXPECT_FALSE(service.pendingRestoreSnapshot);

    clock.advance(2s);
    // Neither the paste's own write nor its restore may be captured as if the user had copied
    // something.
    EXPECT_TRUE(processor->texts.isEmpty()) << processor->texts.join(u',').toStdString();
    // A copy of the user's own after that is captured again.
    pasteboard.copyText(QStringLiteral("user copy"));
    clock.advance(1s);
    EXPECT_EQ(processor->texts, QStringList{QStringLiteral("user copy")});
}

// Times from the first paste: its keystroke at 100 ms, the second write at 200 ms, the first
// restore due at 400 ms but given up, the second keystroke at 450 ms after the 250 ms drop delay,
// and the one restore at 750 ms.
TEST_F(PasteServiceTest, QuickPastesEachTypeTheirKeystrokeAndRestoreOnceWhatWasThereBefore)
{
    const qint64 start = pasteboard.changeCount();
    paste(QStringLiteral("first"));
    clock.advance(200ms); // the first keystroke is typed, its restore waits
    service.pasteItem(*textItem(QStringLiteral("dropped")), std::nullopt, false, PasteService::dropPasteDelay);
    clock.advance(200ms); // the first paste's restore time: a later paste owns it
    EXPECT_EQ(clipboardText(), QStringLiteral("dropped"));
    clock.advance(350ms);
    EXPECT_EQ(received, (QStringList{QStringLiteral("first"), QStringLiteral("dropped")}));
    EXPECT_EQ(PasteboardSnapshot::take(pasteboard), before);
    // Counting changes shows what comparing the content can't: a restore done twice would leave
    // the same snapshot but a higher count.
    EXPECT_EQ(pasteboard.changeCount(), start + 3) << "two writes and one restore";
    clock.advance(5s);
    EXPECT_EQ(pasteboard.changeCount(), start + 3);
}

// The restore is due at 400 ms, but the user's copy at 200 ms has replaced the pasted item by
// then. Restoring anyway would destroy that copy, so the service has to notice that the clipboard
// is no longer its own.
TEST_F(PasteServiceTest, ACopyMadeDuringTheWaitIsKeptAndBecomesTheNextSnapshot)
{
    paste(QStringLiteral("chosen"));
    clock.advance(200ms);
    pasteboard.copyText(QStringLiteral("user copy"));
    clock.advance(1s);
    EXPECT_EQ(clipboardText(), QStringLiteral("user copy"));

    // A copy between two quick pastes is what the second one restores.
    paste(QStringLiteral("one"));
    clock.advance(150ms);
    pasteboard.copyText(QStringLiteral("between"));
    // The snapshot kept for "one" is out of date after the copy at 150 ms, so this paste has to
    // take a new one. Its own restore is due 400 ms later, at 550 ms.
    paste(QStringLiteral("two"));
    clock.advance(1s);
    EXPECT_EQ(clipboardText(), QStringLiteral("between"));
}

TEST_F(PasteServiceTest, AnEmptyClipboardIsEmptyAgainAfterThePaste)
{
    pasteboard.copy({});
    paste(QStringLiteral("chosen"));
    clock.advance(1s);
    // An empty snapshot still has to be written back; treating it as nothing to restore would
    // leave "chosen" there.
    EXPECT_TRUE(pasteboard.contents()->formats().isEmpty());
}

// With no keystroke possible the user has to press the keys, so the item must stay on the
// clipboard and no restore may be pending.
TEST_F(PasteServiceTest, WithoutKeystrokesTheItemStaysAndTheExplanationShowsOnce)
{
    keys.available = false;
    QStringList shown;
    service.setExplanationPrompt([&](const QString& title, const QString& text, const QStringList& buttons) {
        shown << title;
        EXPECT_TRUE(text.contains(QStringLiteral("Press Ctrl+V")));
        EXPECT_EQ(buttons, (QStringList{PasteService::allowButton, PasteService::notNowButton}));
        windows.activeId = panel; // the alert takes the focus
        // The answer is an index into the buttons, here the second one, Not Now.
        return 1;
    });

    paste(QStringLiteral("chosen"));
    clock.advance(1s);
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen"));
    EXPECT_EQ(shown, QStringList{PasteService::explanationTitle});
    EXPECT_TRUE(settings->hasExplainedPasteAccess());
    EXPECT_EQ(windows.activeId, target) << "Not Now gives the focus back";
    EXPECT_FALSE(service.pendingRestoreSnapshot);

    paste(QStringLiteral("again"));
    clock.advance(1s);
    // The setting recorded at the first explanation holds back the second, while the item is still
    // put on the clipboard.
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(clipboardText(), QStringLiteral("again"));
}

TEST_F(PasteServiceTest, TheExplanationWaitsWhileOurOwnWindowIsActiveAndAllowRecordsTheRequest)
{
    keys.available = false;
    int shown = 0;
    // The comma expression counts the call and then answers 0, the index of the Allow button.
    service.setExplanationPrompt([&](const QString&, const QString&, const QStringList&) { return ++shown, 0; });
    windows.activeId = panel;
    service.explainPasteAccess(targetInfo());
    EXPECT_EQ(shown, 0);
    // A prompt that was held back must not count as shown, or the call below would show nothing.
    EXPECT_FALSE(settings->hasExplainedPasteAccess());

    windows.activeId = target;
    service.explainPasteAccess(targetInfo());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(defaults->boolValue(PasteService::requestedKey), true);
}

// The panel asks for the explanation a moment after it hid; a service gone
// by then (a test's panel services at its end) shows nothing.
TEST_F(PasteServiceTest, AnExplanationAskedForLaterShowsThenUnlessTheServiceIsGone)
{
    keys.available = false;
    windows.activeId = target; // the panel has hidden
    int shown = 0;
    const auto prompt = [&](const QString&, const QString&, const QStringList&) { return ++shown, 1; };
    {
        // Destroyed at the end of this block, before its 300 ms are over. The clock still runs
        // past that time, so the delayed call has to find out that its service is gone.
        auto gone = std::make_unique<PasteService>(pasteServices());
        gone->setExplanationPrompt(prompt);
        gone->explainPasteAccessLater(targetInfo(), 300ms);
    }
    clock.advance(1s);
    EXPECT_EQ(shown, 0);
    // The setting stays unset, which is why the second service can still show the prompt.
    EXPECT_FALSE(settings->hasExplainedPasteAccess());

    service.setExplanationPrompt(prompt);
    service.explainPasteAccessLater(targetInfo(), 300ms);
    clock.advance(299ms);
    EXPECT_EQ(shown, 0);
    clock.advance(1ms);
    EXPECT_EQ(shown, 1);
}

TEST_F(PasteServiceTest, NoKeystrokeGoesToAWindowThatDidNotBecomeActive)
{
    // Copied while the window is open, so the paste is given a target that no longer exists.
    const PasteService::Target closed = targetInfo();
    windows.close(target);
    windows.activeId = panel;
    // Set up before the paste, so that it catches the line the service prints while the clock
    // advances.
    CapturedOutput output(STDOUT_FILENO);
    service.pasteItem(*textItem(QStringLiteral("chosen")), closed, false, PasteService::itemPasteDelay);
    clock.advance(1s);
    EXPECT_TRUE(keys.posted.empty());
    EXPECT_EQ(
        output.lines(), QStringList{QStringLiteral("PasteService: the target window is not active; no keystroke sent")});
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen")) << "nothing typed, nothing restored";
}

// The keystroke is due at 100 ms, but the panel is active then. The service has to keep looking
// instead of giving up, and it must type no later than 9 ms after the target becomes active at 150
// ms.
TEST_F(PasteServiceTest, ATargetThatActivatesLateGetsTheKeystrokeOnceItIsActive)
{
    // The window manager answers the activation only after 150 ms.
    clock.scheduleOnce(0ms, [this] { windows.activeId = panel; });
    clock.scheduleOnce(150ms, [this] { windows.activeId = target; });
    paste(QStringLiteral("chosen"));
    clock.advance(149ms);
    EXPECT_TRUE(keys.posted.empty());
    clock.advance(10ms);
    EXPECT_EQ(received, QStringList{QStringLiteral("chosen")});
}

// Without a target the window active at keystroke time is used, except when it is one of ours: the
// item would then be typed into the panel.
TEST_F(PasteServiceTest, WithoutATargetTheKeystrokeGoesToAnyActiveWindowButOurs)
{
    windows.activeId = panel;
    service.pasteItem(*textItem(QStringLiteral("chosen")), std::nullopt, false, PasteService::dropPasteDelay);
    clock.advance(1s);
    EXPECT_TRUE(keys.posted.empty());
    // Nothing was typed, so nothing is restored, and this text becomes the snapshot of the paste
    // below.
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen"));

    windows.activeId = target;
    service.pasteItem(*textItem(QStringLiteral("dropped")), std::nullopt, false, PasteService::dropPasteDelay);
    clock.advance(249ms);
    EXPECT_TRUE(keys.posted.empty());
    clock.advance(1ms);
    EXPECT_EQ(received, QStringList{QStringLiteral("dropped")});
    clock.advance(300ms);
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen")) << "the snapshot taken by this paste";
}

// The copy has a text of its own that differs from the pinned one, so the received text tells
// which of the two was used.
TEST_F(PasteServiceTest, APinnedCopyPastesThePinnedItem)
{
    auto pinned = textItem(QStringLiteral("pinned"));
    pinned->setIsPinned(true);
    auto copy = textItem(QStringLiteral("copy"));
    copy->setPinnedReference(pinned);
    ASSERT_TRUE(store->mainContext().save());
    service.pasteItem(*copy, targetInfo(), false, PasteService::itemPasteDelay);
    clock.advance(100ms);
    EXPECT_EQ(received, QStringList{QStringLiteral("pinned")});
}

TEST_F(PasteServiceTest, ATextPasteGoesTheSameWayAndRestoresTheClipboardToo)
{
    // Takes a plain string with no history item behind it. The emoji lies outside the Basic
    // Multilingual Plane, so it also shows that a surrogate pair arrives whole.
    service.pasteText(QStringLiteral("😀"), targetInfo(), PasteService::stringPasteDelay);
    EXPECT_EQ(clipboardText(), QStringLiteral("😀"));
    clock.advance(50ms);
    EXPECT_EQ(received, QStringList{QStringLiteral("😀")});
    clock.advance(300ms);
    EXPECT_EQ(PasteboardSnapshot::take(pasteboard), before);
}

// On X11 the target takes the content when it gets to the keystroke, which
// a busy or stopped program does late.
TEST_F(PasteServiceTest, ATargetThatAsksLateStillGetsTheChosenItem)
{
    // The target no longer reads at the keystroke; the test calls targetReads itself when the late
    // request should come.
    keys.onPost = nullptr;
    paste(QStringLiteral("chosen"));
    clock.advance(100ms); // the keystroke
    // A full second after the paste, well past the 400 ms at which a prompt target would have led
    // to a restore.
    clock.advance(900ms);
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen")) << "nothing is put back before the target asked";
    targetReads();
    EXPECT_EQ(received, QStringList{QStringLiteral("chosen")});
    // The settling time runs from the request and not from the keystroke, so it starts only now.
    clock.advance(PasteService::deliverySettle - 1ms);
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen")) << "the target may ask for another form at once";
    clock.advance(1ms);
    EXPECT_EQ(PasteboardSnapshot::take(pasteboard), before);
    EXPECT_FALSE(service.isPasting());
}

// Waiting for the request has a limit, or the user's earlier clipboard would never return from a
// target that ignores the keystroke. The limit counts from the keystroke, so the restore falls at
// 100 ms plus the bound.
TEST_F(PasteServiceTest, ATargetThatNeverAsksGetsTheClipboardBackAfterTheBound)
{
    keys.onPost = nullptr;
    CapturedOutput output(STDOUT_FILENO);
    paste(QStringLiteral("chosen"));
    clock.advance(100ms + PasteService::deliveryBound - 1ms);
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen"));
    clock.advance(1ms);
    EXPECT_EQ(PasteboardSnapshot::take(pasteboard), before);
    EXPECT_EQ(output.lines(), QStringList{QStringLiteral("PasteService: the target did not ask for the pasted content")});
}

TEST_F(PasteServiceTest, AnotherProgramsRequestIsNoDelivery)
{
    keys.onPost = nullptr;
    const ActiveWindow::WindowId manager = windows.open(QStringLiteral("clipboard-manager"));
    // Names the target as active again after the second window was opened, because targetReads
    // sends its request for the active window.
    windows.activeId = target;
    paste(QStringLiteral("chosen"));
    clock.advance(100ms);
    // Clipboard managers read each new content by themselves. Were this taken for the delivery,
    // the restore could come before the target reads, and it would paste the old content.
    pasteboard.request(manager);
    clock.advance(1s);
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen")) << "the target itself has not asked yet";
    targetReads();
    clock.advance(PasteService::deliverySettle);
    EXPECT_EQ(PasteboardSnapshot::take(pasteboard), before);
}

// Pastes are chosen at 0, 100, 200 and 300 ms, while the first keystroke is answered only at about
// 600 ms. If each item were written when chosen, the target would read a later text for the first
// keystroke. So the service has to hold back the next write until the item before it was read.
TEST_F(PasteServiceTest, PastesChosenDuringASlowPasteArriveInOrderEachWithItsOwnItem)
{
    // The target answers each keystroke 0.5 s late; pastes come every 0.1 s.
    keys.onPost = [this](Chord) { clock.scheduleOnce(500ms, [this] { targetReads(); }); };
    const QStringList chosen{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")};
    for (const QString& text : chosen) {
        paste(text);
        clock.advance(100ms);
    }
    clock.advance(5s);
    EXPECT_EQ(received, chosen);
    EXPECT_EQ(keys.posted.size(), 4u);
    EXPECT_EQ(PasteboardSnapshot::take(pasteboard), before) << "one restore, of what was there before the first";
}

TEST_F(PasteServiceTest, AClipboardOwnerThatDoesNotAnswerLeavesThePastedItemThere)
{
    // The owner gives no content when the snapshot is taken. The paste still goes ahead, but there
    // is nothing to put back, and restoring regardless would wipe the clipboard.
    pasteboard.silent = true;
    CapturedOutput output(STDOUT_FILENO);
    paste(QStringLiteral("chosen"));
    clock.advance(100ms);
    EXPECT_EQ(received, QStringList{QStringLiteral("chosen")});
    clock.advance(10s);
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen")) << "never an empty clipboard";
    EXPECT_EQ(output.lines(),
        QStringList{QStringLiteral("PasteService: the clipboard gave no answer; the pasted content stays on it")});
}

TEST_F(PasteServiceTest, TerminalsGetTheirOwnKeystrokeAndPrimaryTerminalsTheSelectionToo)
{
    FakePasteboard primary;
    Pasteboard::setGeneral(&pasteboard);
    primary.copyText(QStringLiteral("selected words"));
    // Terminals such as xterm insert the primary selection on Shift+Insert and not the clipboard,
    // so the item has to be in both.
    service.setPrimarySelection(&primary);

    const ActiveWindow::WindowId xterm = windows.open(QStringLiteral("XTerm"));
    QStringList primaryAtKeystroke;
    keys.onPost = [&](Chord) {
        // The terminal reads the selection 0.8 s late.
        clock.scheduleOnce(800ms, [&] {
            primaryAtKeystroke.append(primary.contents()->text());
            // Only the primary selection is asked for, yet this counts as the delivery for both:
            // each gets its earlier content back after the settling time.
            primary.request(xterm);
        });
    };
    service.pasteItem(*textItem(QStringLiteral("ls -l")), windows.windows.at(xterm).info, false, 100ms);
    clock.advance(100ms);
    EXPECT_EQ(keys.posted, std::vector<Chord>{Chord::shiftInsert});
    clock.advance(800ms);
    EXPECT_EQ(primaryAtKeystroke, QStringList{QStringLiteral("ls -l")});
    clock.advance(PasteService::deliverySettle);
    EXPECT_EQ(primary.contents()->text(), QStringLiteral("selected words"));
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));

    // A terminal that takes Ctrl+Shift+V, typed by the same service, so the chord is chosen anew
    // for each target.
    const ActiveWindow::WindowId kitty = windows.open(QStringLiteral("kitty"));
    service.pasteItem(*textItem(QStringLiteral("pwd")), windows.windows.at(kitty).info, false, 100ms);
    clock.advance(100ms);
    EXPECT_EQ(keys.posted.back(), Chord::controlShiftV);
}

TEST(PasteChordTableTest, ChordsByWindowClass)
{
    // Each row holds instance name, class name and expected chord. The last two belong together:
    // "st-256color" is a terminal, while "sterm" only begins with the same letters and must get
    // the ordinary chord.
    const std::tuple<const char*, const char*, Chord> cases[] = {
        {"gedit", "Gedit", Chord::controlV},
        {"Navigator", "firefox-esr", Chord::controlV},
        {"xterm", "XTerm", Chord::shiftInsert},
        {"urxvt", "URxvt", Chord::shiftInsert},
        {"gnome-terminal-server", "Gnome-terminal", Chord::controlShiftV},
        {"konsole", "konsole", Chord::controlShiftV},
        {"xfce4-terminal", "Xfce4-terminal", Chord::controlShiftV},
        {"kitty", "kitty", Chord::controlShiftV},
        {"Alacritty", "Alacritty", Chord::controlShiftV},
        {"org.wezfurlong.wezterm", "org.wezfurlong.wezterm", Chord::controlShiftV},
        {"foot", "foot", Chord::controlShiftV},
        {"tilix", "Tilix", Chord::controlShiftV},
        {"terminator", "Terminator", Chord::controlShiftV},
        {"st-256color", "st-256color", Chord::controlShiftV},
        {"sterm", "Sterm", Chord::controlV},
    };
    for (const auto& [instance, className, chord] : cases) {
        ActiveWindow::Info window;
        window.instanceName = QString::fromLatin1(instance);
        window.className = QString::fromLatin1(className);
        EXPECT_EQ(PasteChordTable::chordFor(window), chord) << className;
    }
}

} // namespace
