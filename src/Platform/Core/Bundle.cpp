/*
 * Turns resource names into full paths under one folder: the override when set, otherwise the
 * first default candidate that exists.
 */
#include "Platform/Core/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString overrideDirectory;

QString defaultDirectory()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        appDir + QStringLiteral("/../share/stovary"),
        QStringLiteral(STOVARY_BUILD_RESOURCE_DIR),
    };
    for (const QString& dir : candidates)
        if (QFileInfo(dir).isDir())
            return QDir::cleanPath(dir);
    return {};
}
} // namespace

QString Bundle::resourceDirectory()
{
    if (!overrideDirectory.isEmpty())
        return overrideDirectory;
    // Looked up once, on the first call without an override, and kept even when empty. The
    // override is tested before it on each call, so it can be set or cleared later.
    static const QString dir = defaultDirectory();
    return dir;
}

void Bundle::setResourceDirectory(const QString& path)
{
    overrideDirectory = path;
}

QString Bundle::resource(const QString& name, const QString& extension)
{
    const QString dir = resourceDirectory();
    // An empty folder must stop here, or the path below would start at the root.
    if (dir.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || extension.contains(QLatin1Char('/')))
        return {};
    const QString file = extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
    const QString path = dir + QLatin1Char('/') + file;
    return QFileInfo::exists(path) ? path : QString();
}
