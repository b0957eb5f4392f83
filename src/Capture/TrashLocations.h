#pragma once

#include <QString>

// Whether a file lies in a Trash folder: the freedesktop Trash of the user
// ($XDG_DATA_HOME/Trash/), a volume's ".Trash-<uid>/" or ".Trash/<uid>/"
// folder, or any ".Trash/" folder.
namespace TrashLocations {
bool isInTrash(const QString& path);
}
