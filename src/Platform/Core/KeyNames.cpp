/*
 * Builds shortcut text from one fixed table of four modifiers, whose order is also the order in
 * the text. Control, Shift and K come out as "Ctrl+Shift+K", whatever order the flags were
 * combined in.
 */
#include "Platform/Core/KeyNames.h"

const std::array<KeyNames::Modifier, 4>& KeyNames::modifiers()
{
    static const std::array<Modifier, 4> names{{
        {Qt::ControlModifier, Qt::Key_Control, QStringLiteral("Ctrl"), QStringLiteral("Control")},
        {Qt::AltModifier, Qt::Key_Alt, QStringLiteral("Alt"), QStringLiteral("Alt")},
        {Qt::ShiftModifier, Qt::Key_Shift, QStringLiteral("Shift"), QStringLiteral("Shift")},
        {Qt::MetaModifier, Qt::Key_Meta, QStringLiteral("Super"), QStringLiteral("Super")},
    }};
    return names;
}

const KeyNames::Modifier& KeyNames::modifier(Qt::KeyboardModifier flag)
{
    for (const Modifier& entry : modifiers())
        if (entry.flag == flag)
            return entry;
    // A flag that is not exactly one of the four gets the Ctrl entry, so pass a single modifier.
    return modifiers().front();
}

QString KeyNames::key(Qt::Key key)
{
    for (const Modifier& entry : modifiers())
        if (entry.key == key)
            return entry.name;
    // Left and right Super have key codes of their own, which the table does not hold.
    if (key == Qt::Key_Super_L || key == Qt::Key_Super_R)
        return modifier(Qt::MetaModifier).name;
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

QString KeyNames::text(QKeyCombination combination)
{
    QStringList parts;
    for (const Modifier& entry : modifiers())
        if (combination.keyboardModifiers().testFlag(entry.flag))
            parts << entry.name;
    parts << key(combination.key());
    return parts.join(u'+');
}

QString KeyNames::text(const QKeySequence& sequence)
{
    // Only a non-empty sequence has an element 0 to read.
    return sequence.isEmpty() ? QString() : text(sequence[0]);
}
