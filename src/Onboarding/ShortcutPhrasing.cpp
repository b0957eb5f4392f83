/*
 * Words the sentence on opening the panel in one of three forms: double tap, no shortcut, or a
 * shortcut with its modifiers. Each form fills the visible parts and, separately, one spoken
 * string, because a cap's label can differ from how the key is read aloud.
 */
#include "Onboarding/ShortcutPhrasing.h"

#include "Platform/Core/KeyNames.h"
#include "Platform/Desktop/GlobalShortcut.h"

#include <QHash>

namespace {

// Spoken names of keys whose label is a glyph or an abbreviation.
QString spokenKeyName(const QString& label)
{
    // Entries that map to themselves change nothing, since an unlisted label is returned as it is.
    // PgUp becomes Page Up, while V stays V.
    static const QHash<QString, QString> names{
        {QStringLiteral("Return"), QStringLiteral("Return")},
        {QStringLiteral("Enter"), QStringLiteral("Enter")},
        {QStringLiteral("Backspace"), QStringLiteral("Delete")},
        {QStringLiteral("Del"), QStringLiteral("Forward Delete")},
        {QStringLiteral("Esc"), QStringLiteral("Escape")},
        {QStringLiteral("Tab"), QStringLiteral("Tab")},
        {QStringLiteral("Up"), QStringLiteral("Up Arrow")},
        {QStringLiteral("Down"), QStringLiteral("Down Arrow")},
        {QStringLiteral("Left"), QStringLiteral("Left Arrow")},
        {QStringLiteral("Right"), QStringLiteral("Right Arrow")},
        {QStringLiteral("PgUp"), QStringLiteral("Page Up")},
        {QStringLiteral("PgDown"), QStringLiteral("Page Down")},
        {QStringLiteral("Home"), QStringLiteral("Home")},
        {QStringLiteral("End"), QStringLiteral("End")},
    };
    return names.value(label, label);
}

} // namespace

QString ShortcutPhrasing::keyLabel(QKeyCombination combination)
{
    return GlobalShortcut::keyEquivalent(combination);
}

ShortcutPhrasing ShortcutPhrasing::make(
    AppSettings::ActivationMode mode, AppSettings::DoubleTapModifier modifier, std::optional<QKeyCombination> shortcut)
{
    const QString opens = QStringLiteral("to open the panel,");
    if (mode == AppSettings::ActivationMode::doubleTap) {
        const KeyNames::Modifier& name = KeyNames::modifier(AppSettings::modifierKey(modifier));
        return {QStringLiteral("Double tap"), {name.name}, opens,
            QStringLiteral("Double tap %1 %2 %3").arg(name.spoken, opens, second)};
    }
    // Without a shortcut there are no caps and no trail; lead holds the whole first part.
    if (!shortcut) {
        const QString lead = QStringLiteral("Click the tray icon to open the panel,");
        return {lead, {}, {}, lead + u' ' + second};
    }
    // Modifiers are added in the order KeyNames lists them and the key comes last, with caps and
    // words growing side by side.
    QStringList caps;
    QStringList words;
    for (const KeyNames::Modifier& name : KeyNames::modifiers()) {
        if (shortcut->keyboardModifiers().testFlag(name.flag)) {
            caps.append(name.name);
            words.append(name.spoken);
        }
    }
    const QString key = keyLabel(*shortcut);
    caps.append(key);
    words.append(spokenKeyName(key));
    return {QStringLiteral("Press"), caps, opens, QStringLiteral("Press %1 %2 %3").arg(words.join(u' '), opens, second)};
}
