#include "Panel/State/NumberShortcutBadges.h"

#include "Panel/State/NotifyingAssign.h"

NumberShortcutBadges& NumberShortcutBadges::shared()
{
    static NumberShortcutBadges* badges = new NumberShortcutBadges;
    return *badges;
}

void NumberShortcutBadges::setIsCommandHeld(bool value)
{
    assignNotifying(this, isCommandHeld_, value, &NumberShortcutBadges::isCommandHeldChanged);
}
