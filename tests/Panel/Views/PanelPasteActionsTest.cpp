/*
 * Checks what a paste does to the clipboard, the active window, the panel and the stored item. A
 * test sets the fixture's state, calls pasteItem() or pasteText() on a newly built
 * PanelPasteActions and then advances the clock by hand, because the keystroke and the return of
 * the old clipboard text come later. The host callbacks work on the fixture's fields, so hides and
 * toasts tell what the panel was asked to do, while the key callback notes what the clipboard held
 * when the keystroke came.
 */
#include "Panel/State/PasteFixture.h"

#include "Panel/State/Paste/PasteService.h"
#include "Panel/Views/PanelPasteActions.h"
#include "support/TestPanelServices.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using namespace std::chrono_literals;
using Chord = KeyEventPoster::Chord;

// The panel's paste actions against fake windows, keystrokes and clipboard:
// a target window ("Gedit") that was active before the panel, the panel's
// own window active while the user chooses.
class PanelPasteActionsTest : public PasteFixture {
protected:
    PanelPasteActionsTest()
    {
        target = windows.open(QStringLiteral("Gedit"));
        panelWindow = windows.open(QStringLiteral("stovary"));
        windows.windows[panelWindow].info.processIdentifier = QCoreApplication::applicationPid();
        pasteboard.copyText(QStringLiteral("before"));
        // Reads the clipboard before activeWindowAsks(), so received holds the text present at the
        // keystroke itself, not what is there once the paste has ended.
        keys.onPost = [this](Chord) {
            received.append(clipboardText());
            activeWindowAsks();
        };
        previous = RunningApplication{QStringLiteral("Gedit"), QStringLiteral("Gedit"), 4242, target};
    }

    // A pending paste has to end here, while received and the other fields used by the callbacks
    // still exist; they are destroyed right after this body.
    ~PanelPasteActionsTest() override { finishPastes(); }

    // Over the fixture's settings and fakes, installed by now.
    const TestPanelServices panel;
    // Refers into panel, so it must stay declared after it.
    const PanelServices& services = panel.services();

    // The tests use the result as a temporary that is gone before the clock moves, so a pending
    // paste must not depend on it. The callbacks read the fields when they are called, which lets
    // a test change panelPinned or modifiers between two pastes.
    PanelPasteActions actions()
    {
        PanelPasteActions::Host host;
        host.isPanelPinned = [this] { return panelPinned; };
        host.showToast = [this](const QString& text) { toasts << text; };
        host.previousApp = [this] { return previous; };
        // Hiding hands the focus back to the previous window, as a desktop would. Without a
        // previous app the active window stays as it is.
        host.hidePanel = [this] {
            ++hides;
            if (previous)
                windows.activate(previous->windowId);
        };
        host.modifiers = [this] { return modifiers; };
        host.residualModifiers = [this] { return residual; };
        return PanelPasteActions(store->mainContext(), services, std::move(host));
    }

    // Splits the list the way the item stores it: {kept, goneA, goneB} gives kept as the main URL
    // and the other two as additional ones. The list must not be empty, because front() needs an
    // element.
    std::shared_ptr<ClipboardItem> fileItem(const QList<QUrl>& files)
    {
        auto item = insert(ClipboardItemType::file);
        item->setFileURLString(files.front().toString());
        QStringList more;
        for (qsizetype i = 1; i < files.size(); ++i)
            more << files[i].toString();
        if (!more.isEmpty())
            item->setAdditionalFileURLStrings(more);
        EXPECT_TRUE(store->mainContext().save());
        return item;
    }

    // Asks the store again instead of trusting the pointer the test holds, which stays valid after
    // a deletion. A failed fetch counts as an empty store and gives false.
    bool isStored(const std::shared_ptr<ClipboardItem>& item)
    {
        for (const auto& stored :
            store->mainContext().fetch<ClipboardItem>().value_or(std::vector<std::shared_ptr<ClipboardItem>>{}))
            if (stored->id() == item->id())
                return true;
        return false;
    }

    ActiveWindow::WindowId target = 0;
    ActiveWindow::WindowId panelWindow = 0;
    // Empty means that no target is known.
    std::optional<RunningApplication> previous;
    bool panelPinned = false;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Modifiers still down from the shortcut, which must not count as a choice made with the
    // click.
    Qt::KeyboardModifiers residual = Qt::NoModifier;
    QStringList toasts;
    QStringList received;
    int hides = 0;
};

TEST_F(PanelPasteActionsTest, AChosenItemGoesIntoThePreviousWindowAndTheClipboardComesBack)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("chosen"));
    actions().pasteItem(item, true);
    EXPECT_EQ(hides, 1);
    // The item is on the clipboard at once, before any time passes; the keystroke follows within
    // 100 ms and the old text is back by 400 ms.
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen"));
    clock.advance(100ms);
    EXPECT_EQ(received, QStringList{QStringLiteral("chosen")});
    clock.advance(300ms);
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(PanelPasteActionsTest, WithoutAKnownTargetNothingIsTypedAndTheItemStaysOnTheClipboard)
{
    previous.reset();
    auto item = insert(ClipboardItemType::text, QStringLiteral("rm -rf ~/build\nmake"));
    for (bool pinned : {false, true}) {
        panelPinned = pinned;
        toasts.clear();
        actions().pasteItem(item, false);
        // Long enough for a restore to have happened, so the check below shows that the item stays
        // on the clipboard for pasting by hand.
        clock.advance(1s);
        EXPECT_TRUE(keys.posted.empty()) << "pinned " << pinned;
        EXPECT_EQ(clipboardText(), QStringLiteral("rm -rf ~/build\nmake"));
        EXPECT_EQ(toasts, QStringList{PanelPasteActions::noTargetToast});
        EXPECT_EQ(hides, 0) << "the panel stays to show why";
    }
    // panelPinned is still true here from the last pass of the loop.
    actions().pasteText(QStringLiteral("#ff0000"));
    clock.advance(1s);
    EXPECT_TRUE(keys.posted.empty());
    EXPECT_EQ(clipboardText(), QStringLiteral("#ff0000"));
}

TEST_F(PanelPasteActionsTest, WhoGetsTheKeystrokeAndWhetherThePanelStays)
{
    const auto other = windows.open(QStringLiteral("Firefox"));
    struct Case {
        const char* name;
        bool pinned;
        bool fromClick;
        Qt::KeyboardModifiers held;
        Qt::KeyboardModifiers residual;
        std::optional<ActiveWindow::WindowId> activeBefore; // the panel's window when absent
        int hides;
        ActiveWindow::WindowId receiver;
    };
    // With hides at 0 the host never activates the target, so in those cases the paste itself has
    // to bring it to the front. Ctrl keeps the panel open only for a click, and only if it is not
    // also in residual. A pinned panel types into another active window rather than into the
    // previous one.
    const Case cases[] = {
        {"plain click", false, true, Qt::NoModifier, Qt::NoModifier, {}, 1, target},
        {"Ctrl-click keeps the panel", false, true, Qt::ControlModifier, Qt::NoModifier, {}, 0, target},
        {"Ctrl left over from the shortcut", false, true, Qt::ControlModifier, Qt::ControlModifier, {}, 1, target},
        {"Ctrl with Return", false, false, Qt::ControlModifier, Qt::NoModifier, {}, 1, target},
        {"pinned, our window active", true, true, Qt::NoModifier, Qt::NoModifier, {}, 0, target},
        {"pinned, another window active", true, true, Qt::NoModifier, Qt::NoModifier, other, 0, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hides = 0;
        keys.posted.clear();
        panelPinned = c.pinned;
        modifiers = c.held;
        residual = c.residual;
        windows.activate(c.activeBefore.value_or(panelWindow));
        std::optional<ActiveWindow::WindowId> typedInto;
        // Replaces the fixture's callback, so it has to call activeWindowAsks() itself. It refers
        // to this pass's typedInto, which is why the clock must run on to the keystroke before the
        // pass ends; without a keystroke typedInto stays empty and the comparison fails.
        keys.onPost = [&](Chord) {
            typedInto = windows.activeId;
            activeWindowAsks();
        };
        actions().pasteItem(insert(ClipboardItemType::text, QString::fromLatin1(c.name)), c.fromClick);
        clock.advance(1s);
        EXPECT_EQ(hides, c.hides);
        EXPECT_EQ(typedInto, c.receiver);
    }
}

TEST_F(PanelPasteActionsTest, ShiftPastesPlainText)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("bold"));
    item->setHtmlContent(QStringLiteral("<b>bold</b>"));
    QStringList htmlSeen;
    keys.onPost = [&](Chord) {
        // Looks at the format during the keystroke, since the old clipboard is back afterwards.
        htmlSeen << (pasteboard.contents()->hasHtml() ? "html" : "plain");
        activeWindowAsks();
    };
    actions().pasteItem(item, false);
    clock.advance(1s);
    modifiers = Qt::ShiftModifier;
    actions().pasteItem(item, false);
    clock.advance(1s);
    EXPECT_EQ(htmlSeen, (QStringList{"html", "plain"}));
}

TEST_F(PanelPasteActionsTest, MissingFilesAreCountedAndAnItemWhoseFilesAreGoneLeavesTheHistory)
{
    const QUrl kept = writeFile(QStringLiteral("kept.txt"), "kept");
    // Never written, but their folder exists, which is what makes them deleted rather than out of
    // reach.
    const QUrl goneA = QUrl::fromLocalFile(dir.file(QStringLiteral("gone-a.txt")));
    const QUrl goneB = QUrl::fromLocalFile(dir.file(QStringLiteral("gone-b.txt")));

    auto some = fileItem({kept, goneA, goneB});
    actions().pasteItem(some, false);
    EXPECT_EQ(toasts, QStringList{PanelPasteActions::missingFilesToast(2, 3)});
    EXPECT_EQ(toasts.front(), QStringLiteral("2 of 3 files were deleted"));
    clock.advance(100ms);
    EXPECT_EQ(keys.posted.size(), 1u);
    // Lets the first paste finish, so that the clipboard holds "before" again for the cases below.
    clock.advance(1s);

    struct Case {
        QList<QUrl> files;
        QString toast;
    };
    const Case cases[] = {
        {{goneA}, QStringLiteral("File was deleted")}, {{goneA, goneB}, QStringLiteral("Files were deleted")}};
    for (const Case& c : cases) {
        toasts.clear();
        keys.posted.clear();
        auto item = fileItem(c.files);
        actions().pasteItem(item, false);
        clock.advance(1s);
        EXPECT_EQ(toasts, QStringList{c.toast});
        EXPECT_FALSE(isStored(item));
        EXPECT_TRUE(keys.posted.empty());
        EXPECT_EQ(clipboardText(), QStringLiteral("before")) << "the clipboard is not touched";
    }
}

TEST_F(PanelPasteActionsTest, AnItemWhoseFilesAreOutOfReachOrThatIsPinnedIsKept)
{
    // A folder that does not exist stands for an unmounted volume or share.
    const QUrl unreachable = QUrl::fromLocalFile(dir.file(QStringLiteral("volume/photo.png")));
    const QUrl gone = QUrl::fromLocalFile(dir.file(QStringLiteral("gone.txt")));
    auto offline = fileItem({unreachable});
    auto pinned = fileItem({gone});
    // fileItem() has already saved the item, so the pin needs a save of its own.
    pinned->setIsPinned(true);
    ASSERT_TRUE(store->mainContext().save());
    for (const auto& item : {offline, pinned}) {
        toasts.clear();
        actions().pasteItem(item, false);
        clock.advance(1s);
        EXPECT_TRUE(isStored(item));
        EXPECT_EQ(toasts, QStringList{PanelPasteActions::fileUnavailableToast});
        EXPECT_TRUE(keys.posted.empty());
    }
}

TEST_F(PanelPasteActionsTest, WithoutKeystrokesTheItemIsLeftOnTheClipboard)
{
    keys.available = false;
    auto item = insert(ClipboardItemType::text, QStringLiteral("chosen"));
    actions().pasteItem(item, false);
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(toasts.isEmpty());
    panelPinned = true;
    actions().pasteItem(item, false);
    // Still 1 from the first paste: the pinned panel stays open and shows a toast instead, as
    // nothing else would tell the user that the item was copied.
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(toasts, QStringList{PanelPasteActions::copiedToast});
    clock.advance(1s);
    EXPECT_TRUE(keys.posted.empty());
    EXPECT_EQ(clipboardText(), QStringLiteral("chosen"));
}

TEST_F(PanelPasteActionsTest, APastedTextIsTypedAfterTheShortDelayAndTheClipboardComesBack)
{
    actions().pasteText(QStringLiteral("rgb(255, 0, 0)"));
    EXPECT_EQ(hides, 1);
    // Pins the delay down to 50 ms: nothing at 49, the keystroke one millisecond later.
    clock.advance(49ms);
    EXPECT_TRUE(keys.posted.empty());
    clock.advance(1ms);
    EXPECT_EQ(received, QStringList{QStringLiteral("rgb(255, 0, 0)")});
    clock.advance(1s);
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
}

} // namespace
