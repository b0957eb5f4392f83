/*
 * Stores the toggle's two fade values, passing each write with its change signal to
 * assignNotifying so that views can follow.
 */
#include "Panel/State/Layout/HistoryToggleFades.h"

#include "Panel/State/NotifyingAssign.h"

void HistoryToggleFades::setToggleProgress(double value)
{
    assignNotifying(this, toggleProgress_, value, &HistoryToggleFades::toggleProgressChanged);
}

void HistoryToggleFades::setSearchBarOpacity(double value)
{
    assignNotifying(this, searchBarOpacity_, value, &HistoryToggleFades::searchBarOpacityChanged);
}
