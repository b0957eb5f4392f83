/*
 * Compares the text made for key combinations with the names used on the desktop: Meta reads as
 * Super, and modifiers come in the order Ctrl, Alt, Shift, Super, whatever order they were
 * combined in.
 */
#include "Platform/Core/KeyNames.h"

#include <gtest/gtest.h>

TEST(KeyNames, ShortcutsAreWrittenWithTheDesktopsModifierNames)
{
    struct Case {
        QKeyCombination combination;
        const char* text;
    };
    const Case cases[] = {
        {QKeyCombination(Qt::MetaModifier, Qt::Key_Space), "Super+Space"},
        {QKeyCombination(Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, Qt::Key_K),
            "Ctrl+Alt+Shift+Super+K"},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Comma), "Ctrl+,"},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F8), "F8"},
        // A modifier key held with its own modifier, as the tray shows a double tap.
        {QKeyCombination(Qt::MetaModifier, Qt::Key_Meta), "Super+Super"},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Control), "Ctrl+Ctrl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyNames::text(c.combination), QString::fromUtf8(c.text)) << c.text;
    EXPECT_EQ(KeyNames::text(QKeySequence()), QString());
    // The left-hand key loses its side: the name is the same as for the Meta modifier.
    EXPECT_EQ(KeyNames::key(Qt::Key_Super_L), QStringLiteral("Super"));
    // The spoken form is kept apart from the written one: Control here, Ctrl in a shortcut.
    EXPECT_EQ(KeyNames::modifier(Qt::MetaModifier).spoken, QStringLiteral("Super"));
    EXPECT_EQ(KeyNames::modifier(Qt::ControlModifier).spoken, QStringLiteral("Control"));
}
