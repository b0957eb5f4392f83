/*
 * Chooses the footer from the paste permission and the activation mode, one text for each of the
 * four cases.
 */
#include "Settings/ShortcutsFooter.h"

ShortcutsFooter ShortcutsFooter::make(bool canPostEvents, AppSettings::ActivationMode mode)
{
    const bool shortcut = mode == AppSettings::ActivationMode::shortcut;
    // With the permission given, offersAllow keeps its default of false, so only the branch below
    // asks for the button.
    if (canPostEvents)
        return {.text = shortcut ? QStringLiteral("Click to record a new shortcut.")
                                 : QStringLiteral("Tap this key twice quickly to open Stovary.")};
    return {.text = shortcut
            ? QStringLiteral("Click to record a new shortcut. To have Stovary paste for you instead of only "
                             "copying, allow it to press Ctrl+V.")
            : QStringLiteral("Double tap needs permission first. Until then your keyboard shortcut still works."),
        .offersAllow = true};
}
