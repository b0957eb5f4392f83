/*
 * Checks how the manager keeps its Shift flag: it asks for the current modifiers once when
 * monitoring starts and then follows key events. The tests replace that question with a function
 * of their own and send made-up events.
 */
#include "Model/ModifierKeyManager.h"
#include "support/SignalCounter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {
// The receiver is a new object the manager knows nothing about, so the event can only be noticed
// by a filter on the whole application. sendEvent() delivers at once, so the flag can be checked
// right after the call.
void sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    QObject receiver;
    QKeyEvent event(type, key, modifiers);
    QCoreApplication::sendEvent(&receiver, &event);
}
} // namespace

TEST(ModifierKeyManager, FollowsShiftFromModifierKeyEvents)
{
    ModifierKeyManager manager([] { return Qt::KeyboardModifiers(); });
    manager.startMonitoring();
    SignalCounter changed(&manager, &ModifierKeyManager::isShiftPressedChanged);
    EXPECT_FALSE(manager.isShiftPressed());

    // X11 reports the state from before the key: Shift down comes without
    // the Shift flag, Shift up with it.
    sendKey(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_TRUE(manager.isShiftPressed());
    sendKey(QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(manager.isShiftPressed());
    // Other keys are not modifier changes and leave the state alone.
    sendKey(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_TRUE(manager.isShiftPressed());
    sendKey(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(manager.isShiftPressed());
    sendKey(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(manager.isShiftPressed());
    // Five events were sent, but only Shift down and Shift up change the flag.
    EXPECT_EQ(changed.count(), 2);
}

TEST(ModifierKeyManager, ShiftAlreadyHeldReadsTrueAtOnceAndASecondStartInstallsNothing)
{
    int queries = 0;
    ModifierKeyManager manager([&queries] {
        ++queries;
        return Qt::KeyboardModifiers(Qt::ShiftModifier);
    });
    EXPECT_FALSE(manager.isMonitoring());
    manager.startMonitoring();
    EXPECT_TRUE(manager.isShiftPressed());
    manager.startMonitoring();
    // The second start returns without asking for the modifiers again.
    EXPECT_EQ(queries, 1);

    SignalCounter changed(&manager, &ModifierKeyManager::isShiftPressedChanged);
    sendKey(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(changed.count(), 1) << "one filter, one change";
}

TEST(ModifierKeyManager, SharedInstanceMonitorsFromCreation)
{
    EXPECT_TRUE(ModifierKeyManager::shared().isMonitoring());
}
