#pragma once

#include <QString>

// Shows a file or folder in the user's file manager: selected in its parent
// folder through the freedesktop file-manager service when one answers on
// the session bus, else by opening the folder itself.
namespace FileManagerReveal {
// False when neither way worked (no such path, or nothing could open it).
bool reveal(const QString& path);
} // namespace FileManagerReveal
