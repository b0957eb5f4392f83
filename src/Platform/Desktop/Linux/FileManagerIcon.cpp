/*
 * Finds the icon of the default folder application in steps: the mimeapps.list paths give handler
 * ids, the ids give desktop entries, and the first entry with an icon gives a name for image() to
 * load. Each step takes its input as a parameter except mimeappsFiles() and image(), which read
 * the user's real set-up.
 */
#include "Platform/Desktop/Linux/FileManagerIcon.h"

#include "Platform/Desktop/FileTypeIcon.h"
#include "Platform/Desktop/Linux/DesktopEntries.h"
#include "Platform/Desktop/Linux/KeyFileGroup.h"

#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

namespace {

constexpr int iconPixels = 128;
const QString folderType = QStringLiteral("inode/directory");

// The desktop-file ids a mimeapps.list file names as defaults for a type.
QStringList defaultsIn(const QString& path, const QString& mimeType)
{
    QStringList ids;
    const QString value = readKeyFileGroup(path, QStringLiteral("Default Applications")).value(mimeType);
    // "a.desktop;b.desktop;" gives two ids; the closing semicolon adds no empty one.
    for (const QString& id : value.split(u';', Qt::SkipEmptyParts))
        ids.append(id.trimmed());
    return ids;
}

} // namespace

namespace FileManagerIcon {

QStringList mimeappsFiles()
{
    QStringList files;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files.append(dir + QStringLiteral("/mimeapps.list"));
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        files.append(dir + QStringLiteral("/applications/mimeapps.list"));
    return files;
}

QStringList defaultFolderHandlers(const QStringList& mimeappsFiles)
{
    QStringList handlers;
    for (const QString& path : mimeappsFiles)
        for (const QString& id : defaultsIn(path, folderType))
            if (!handlers.contains(id))
                handlers.append(id);
    return handlers;
}

QString iconName(const QStringList& handlers, const DesktopEntries& entries)
{
    // Taken by value because the suffix is cut off: DesktopEntries knows its ids without
    // ".desktop".
    for (QString id : handlers) {
        if (id.endsWith(QLatin1String(".desktop")))
            id.chop(8);
        if (const auto entry = entries.entry(id); entry && !entry->icon.isEmpty())
            return entry->icon;
    }
    return QStringLiteral("system-file-manager");
}

const std::optional<QImage>& image()
{
    // The static keeps the first result, so a later change of theme or default application has no
    // effect until restart.
    static const std::optional<QImage> picture = []() -> std::optional<QImage> {
        const QString name = iconName(defaultFolderHandlers(mimeappsFiles()), DesktopEntries::system());
        const QIcon icon = QFileInfo(name).isAbsolute() ? QIcon(name) : QIcon::fromTheme(name);
        // A non-null icon can still yield an empty pixmap, for instance from an unreadable file,
        // so the image is checked as well.
        if (!icon.isNull())
            if (QImage made = icon.pixmap(QSize(iconPixels, iconPixels), 1.0).toImage(); !made.isNull())
                return made;
        // A desktop without an icon theme: our drawing of a group of files.
        return FileTypeIcon::drawing(FileTypeIcon::Kind::severalFiles, iconPixels);
    }();
    return picture;
}

} // namespace FileManagerIcon
