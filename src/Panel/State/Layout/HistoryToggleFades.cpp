#include "Panel/State/Layout/HistoryToggleFades.h"

#include "Panel/State/NotifyingAssign.h"

HistoryToggleFades& HistoryToggleFades::shared()
{
    static HistoryToggleFades* fades = new HistoryToggleFades;
    return *fades;
}

void HistoryToggleFades::setToggleProgress(double value)
{
    assignNotifying(this, toggleProgress_, value, &HistoryToggleFades::toggleProgressChanged);
}

void HistoryToggleFades::setSearchBarOpacity(double value)
{
    assignNotifying(this, searchBarOpacity_, value, &HistoryToggleFades::searchBarOpacityChanged);
}
