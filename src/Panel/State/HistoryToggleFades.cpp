/*
 * Holds two fade values shared by the whole process and signals a change only when a value
 * differs, after it is stored.
 */
#include "Panel/State/HistoryToggleFades.h"

HistoryToggleFades& HistoryToggleFades::shared()
{
    // Created on first use and never deleted, so it stays usable while other statics are destroyed
    // at exit.
    static HistoryToggleFades* fades = new HistoryToggleFades;
    return *fades;
}

void HistoryToggleFades::setToggleProgress(double value)
{
    if (toggleProgress_ == value)
        return;
    toggleProgress_ = value;
    emit toggleProgressChanged(value);
}

void HistoryToggleFades::setSearchBarOpacity(double value)
{
    if (searchBarOpacity_ == value)
        return;
    searchBarOpacity_ = value;
    emit searchBarOpacityChanged(value);
}
