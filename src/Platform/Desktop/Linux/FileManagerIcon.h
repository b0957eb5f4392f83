#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class DesktopEntries;

// The icon of the desktop's file manager, the picture that stands for a group
// of files: the icon of the application that opens folders by default (the
// XDG mimeapps.list files), else the icon theme's "system-file-manager",
// else (no icon theme) our own drawing of a group of files.
namespace FileManagerIcon {

// The mimeapps.list files in their order of
// precedence: $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, then the "applications"
// folders of $XDG_DATA_HOME and $XDG_DATA_DIRS.
QStringList mimeappsFiles();

// The desktop-file ids listed as default applications for folders
// ("inode/directory"), the files read in order, the ids of each file in the
// order it lists them.
QStringList defaultFolderHandlers(const QStringList& mimeappsFiles);

// The icon name (or absolute path) of the first listed handler that has a
// desktop entry with an icon; "system-file-manager" when none has.
QString iconName(const QStringList& handlers, const DesktopEntries& entries);

// The picture, made once per process on the main thread, 128 pixels square.
const std::optional<QImage>& image();

} // namespace FileManagerIcon
