#include "Panel/State/NumberShortcutBadges.h"

NumberShortcutBadges& NumberShortcutBadges::shared()
{
    static NumberShortcutBadges* badges = new NumberShortcutBadges;
    return *badges;
}

void NumberShortcutBadges::setIsCommandHeld(bool value)
{
    if (isCommandHeld_ == value)
        return;
    isCommandHeld_ = value;
    emit isCommandHeldChanged(value);
}
