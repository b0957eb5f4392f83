/*
 * Compares the path as text: the volume forms may appear anywhere in it, while the user's own
 * Trash must be a prefix of the normalised path.
 */
#include "Capture/TrashLocations.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

namespace TrashLocations {

bool isInTrash(const QString& path)
{
    if (path.contains(QLatin1String("/.Trash/")))
        return true;
    if (path.contains(QStringLiteral("/.Trash-%1/").arg(getuid())))
        return true;
    const QString userTrash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/");
    return QDir::cleanPath(path).startsWith(userTrash);
}

} // namespace TrashLocations
