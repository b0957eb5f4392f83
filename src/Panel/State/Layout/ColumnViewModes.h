#pragma once

#include "Model/AppSettings.h"

#include <QString>

// The columns that switch between a list and a grid (Files, Media and
// Colors) and each one's mode in the settings: the one rule behind the
// header's and the tab strip's toggle, the grid bodies and the keyboard's
// moves through a grid.
namespace ColumnViewModes {

bool hasViewMode(const QString& title);
// The column's mode; a list for every column without a toggle.
AppSettings::ColumnViewMode viewMode(const AppSettings& settings, const QString& title);
bool isGrid(const AppSettings& settings, const QString& title);
// Switches a column that has a toggle between list and grid.
void toggle(AppSettings& settings, const QString& title);

} // namespace ColumnViewModes
