/*
 * Checks the tray menu as plain data: a state and a set of actions go into the builder, and a list
 * of entries comes out whose titles, keys and callbacks can be tested without showing a menu. A
 * recorder supplies the actions and notes what each entry triggers. The later tests fix how the
 * key shown for opening the panel follows the activation mode, and that the menu, the tap detector
 * and the onboarding text agree on that key.
 */
#include "App/StatusMenu.h"

#include "App/DoubleTapService.h"
#include "Onboarding/ShortcutPhrasing.h"
#include "Platform/Core/KeyNames.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {
using Entry = StatusItem::MenuEntry;
using Mode = AppSettings::ActivationMode;
using Mod = AppSettings::DoubleTapModifier;

// Flattens the top level to titles, with "---" for a separator, so order and grouping are compared
// in one step. Submenus are not entered and need a call of their own.
QStringList titles(const QList<Entry>& entries)
{
    QStringList result;
    for (const Entry& e : entries)
        result << (e.separator ? QStringLiteral("---") : e.title);
    return result;
}

struct Recorder {
    QStringList calls;
    QList<QVariant> pauses;
    // The callbacks hold a pointer to this recorder, so it must outlive the entries built from
    // them. Pause lengths go to a list of their own because their values matter, not just the fact
    // of the call.
    StatusMenu::Actions actions()
    {
        StatusMenu::Actions a;
        a.togglePanel = [this] { calls << QStringLiteral("toggle"); };
        a.pauseCapture = [this](const QVariant& v) { pauses << v; };
        a.resumeCapture = [this] { calls << QStringLiteral("resume"); };
        a.openSettings = [this] { calls << QStringLiteral("settings"); };
        a.checkForUpdates = [this] { calls << QStringLiteral("updates"); };
        a.quit = [this] { calls << QStringLiteral("quit"); };
        return a;
    }
};
} // namespace

TEST(StatusMenu, RunningCaptureOffersPauseDurationsAndTheFixedCommands)
{
    Recorder recorder;
    StatusMenu::State state;
    state.openPanelKey = QKeySequence(Qt::MetaModifier | Qt::Key_Space);
    const QList<Entry> entries = StatusMenu::build(state, recorder.actions());

    EXPECT_EQ(titles(entries),
        (QStringList{
            "Open Stovary", "---", "Pause Copying", "---", "Settings...", "Check for Updates...", "---", "Quit Stovary"}));
    EXPECT_EQ(entries[0].keyEquivalent, QKeySequence(Qt::MetaModifier | Qt::Key_Space));
    EXPECT_EQ(entries[4].keyEquivalent, QKeySequence(Qt::ControlModifier | Qt::Key_Comma));
    EXPECT_EQ(entries[7].keyEquivalent, QKeySequence(Qt::ControlModifier | Qt::Key_Q));
    EXPECT_FALSE(entries[2].action) << "the pause item only opens its submenu";

    // This is a reference into the entry list, which therefore has to stay alive and unchanged
    // while the durations are read.
    const QList<Entry>& durations = entries[2].submenu;
    ASSERT_EQ(titles(durations), (QStringList{"For 15 Minutes", "For 1 Hour", "Until I Resume"}));
    for (const Entry& d : durations)
        d.action();
    ASSERT_EQ(recorder.pauses.size(), 3);
    // Lengths are passed in seconds as doubles: 15 × 60 = 900 and 60 × 60 = 3600. An invalid
    // variant stands for a pause without an end.
    EXPECT_EQ(recorder.pauses[0], QVariant(900.0));
    EXPECT_EQ(recorder.pauses[1], QVariant(3600.0));
    EXPECT_FALSE(recorder.pauses[2].isValid());

    // The indexes skip the separators at 1, 3 and 6 and the pause item at 2, which has no action
    // to call.
    for (int i : {0, 4, 5, 7})
        entries[i].action();
    EXPECT_EQ(recorder.calls, (QStringList{"toggle", "settings", "updates", "quit"}));
}

TEST(StatusMenu, PausedCaptureOffersResumeAndADisabledStatusLine)
{
    Recorder recorder;
    StatusMenu::State state;
    state.isCapturePaused = true;
    state.pauseStatusText = QStringLiteral("Paused until resumed");
    const QList<Entry> entries = StatusMenu::build(state, recorder.actions());

    EXPECT_EQ(titles(entries),
        (QStringList{"Open Stovary", "---", "Resume Copying", "Paused until resumed", "---", "Settings...",
            "Check for Updates...", "---", "Quit Stovary"}));
    EXPECT_TRUE(entries[2].enabled);
    EXPECT_FALSE(entries[3].enabled);
    EXPECT_FALSE(entries[3].action);
    entries[2].action();
    EXPECT_EQ(recorder.calls, QStringList{"resume"});

    // A missing status text still yields the status entry, with an empty title, so the entry
    // positions do not shift.
    state.pauseStatusText.reset();
    EXPECT_EQ(StatusMenu::pauseEntries(state, recorder.actions())[1].title, QString());
}

TEST(StatusMenu, ReadyUpdateTurnsTheUpdateItemIntoRestart)
{
    Recorder recorder;
    StatusMenu::State state;
    state.isUpdateReady = true;
    EXPECT_TRUE(titles(StatusMenu::build(state, recorder.actions())).contains("Restart to Update"));
    EXPECT_FALSE(titles(StatusMenu::build(state, recorder.actions())).contains("Check for Updates..."));
}

TEST(StatusMenu, OpenPanelKeyFollowsTheActivationMode)
{
    const QKeyCombination metaSpace(Qt::MetaModifier, Qt::Key_Space);
    struct Case {
        Mode mode;
        Mod modifier;
        std::optional<QKeyCombination> shortcut;
        QKeySequence expected;
    };
    // In double-tap mode the shortcut is ignored even when one is set, and the result pairs the
    // modifier with its own key. In shortcut mode the modifier is ignored, and both a missing
    // shortcut and one with an unknown key give an empty sequence.
    const Case cases[] = {
        {Mode::doubleTap, Mod::option, metaSpace, QKeySequence(Qt::AltModifier | Qt::Key_Alt)},
        {Mode::doubleTap, Mod::command, std::nullopt, QKeySequence(Qt::ControlModifier | Qt::Key_Control)},
        {Mode::doubleTap, Mod::control, std::nullopt, QKeySequence(Qt::MetaModifier | Qt::Key_Meta)},
        {Mode::doubleTap, Mod::shift, std::nullopt, QKeySequence(Qt::ShiftModifier | Qt::Key_Shift)},
        {Mode::shortcut, Mod::option, metaSpace, QKeySequence(metaSpace)},
        {Mode::shortcut, Mod::option, std::nullopt, QKeySequence()},
        {Mode::shortcut, Mod::option, QKeyCombination(Qt::MetaModifier, Qt::Key_unknown), QKeySequence()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusMenu::openPanelKey(c.mode, c.modifier, c.shortcut), c.expected)
            << c.expected.toString().toStdString();
}

// The key a double tap listens for is the one the tray, the first-run
// sentence and the settings picker name: Ctrl for the command role, Super
// for the control role.
TEST(StatusMenu, DoubleTapKeyIsNamedAsTheDetectorHearsIt)
{
    struct Case {
        Mod modifier;
        Qt::KeyboardModifier heard;
        const char* name;
    };
    const Case cases[] = {
        {Mod::option, Qt::AltModifier, "Alt"},
        {Mod::command, Qt::ControlModifier, "Ctrl"},
        {Mod::control, Qt::MetaModifier, "Super"},
        {Mod::shift, Qt::ShiftModifier, "Shift"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(DoubleTapService::flagBit(c.modifier), std::uint64_t(c.heard));
        // The menu names the modifier and its key, so a double tap reads as the same name twice,
        // for example "Alt+Alt", while the onboarding text has a single key cap.
        EXPECT_EQ(KeyNames::text(StatusMenu::openPanelKey(Mode::doubleTap, c.modifier, std::nullopt)), name + u'+' + name);
        EXPECT_EQ(ShortcutPhrasing::make(Mode::doubleTap, c.modifier, std::nullopt).caps, QStringList{name});
    }
}
