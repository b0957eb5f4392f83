/*
 * Publishes the set of clearable categories; an equal set returns early, so no signal goes out.
 */
#include "Panel/State/PanelChrome.h"

PanelChrome::PanelChrome(QObject* parent) : QObject(parent) {}

void PanelChrome::setClearableCategories(const QSet<QString>& value)
{
    if (clearableCategories_ == value)
        return;
    clearableCategories_ = value;
    emit clearableCategoriesChanged();
}
