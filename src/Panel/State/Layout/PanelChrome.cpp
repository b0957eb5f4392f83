/*
 * Holds the set of categories that can be cleared and announces changes to it.
 */
#include "Panel/State/Layout/PanelChrome.h"

#include "Panel/State/NotifyingAssign.h"

PanelChrome::PanelChrome(QObject* parent)
    : QObject(parent)
{
}

void PanelChrome::setClearableCategories(const QSet<QString>& value)
{
    assignNotifying(this, clearableCategories_, value, &PanelChrome::clearableCategoriesChanged);
}
