/*
 * Holds the Ctrl flag; assigning the value already stored emits nothing.
 */
#include "Panel/State/NumberShortcutBadges.h"

#include "Panel/State/NotifyingAssign.h"

void NumberShortcutBadges::setIsCommandHeld(bool value)
{
    assignNotifying(this, isCommandHeld_, value, &NumberShortcutBadges::isCommandHeldChanged);
}
