/*
 * Maps three column titles to their own view mode settings, for reading and for switching. isGrid
 * and toggle both go through viewMode, which answers list for any other title. A new switchable
 * column therefore needs a branch in hasViewMode, viewMode and toggle alike.
 */
#include "Panel/State/Layout/ColumnViewModes.h"

#include "Panel/State/Items/CategoryCache.h"

namespace ColumnViewModes {

bool hasViewMode(const QString& title)
{
    return title == ColumnTitles::files || title == ColumnTitles::media || title == ColumnTitles::colors;
}

AppSettings::ColumnViewMode viewMode(const AppSettings& settings, const QString& title)
{
    if (title == ColumnTitles::files)
        return settings.filesViewMode();
    if (title == ColumnTitles::media)
        return settings.mediaViewMode();
    if (title == ColumnTitles::colors)
        return settings.colorsViewMode();
    return AppSettings::ColumnViewMode::list;
}

bool isGrid(const AppSettings& settings, const QString& title)
{
    return viewMode(settings, title) == AppSettings::ColumnViewMode::grid;
}

void toggle(AppSettings& settings, const QString& title)
{
    const auto flipped = isGrid(settings, title) ? AppSettings::ColumnViewMode::list : AppSettings::ColumnViewMode::grid;
    // There is no final else: for a title outside the three, the flipped value is dropped and no
    // setting changes.
    if (title == ColumnTitles::files)
        settings.setFilesViewMode(flipped);
    else if (title == ColumnTitles::media)
        settings.setMediaViewMode(flipped);
    else if (title == ColumnTitles::colors)
        settings.setColorsViewMode(flipped);
}

} // namespace ColumnViewModes
