/*
 * Finds the module folder once and keeps one plugin loader per module name, created on first
 * request. A mutex guards the table and the loading, so two threads asking for one module share
 * its loader and root object.
 */
#include "Platform/Core/ProgramModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPluginLoader>

#include <memory>
#include <mutex>

namespace {
std::mutex mutex;
// Never destroyed: a module's objects may be used while the statics go.
QHash<QString, QPluginLoader*>& loaders()
{
    static auto* const all = new QHash<QString, QPluginLoader*>;
    return *all;
}

QString findDirectory()
{
    // Tried in order, so an installed folder wins over the build tree's.
    const QString candidates[] = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/stovary"),
        QStringLiteral(STOVARY_BUILD_MODULE_DIR),
    };
    for (const QString& dir : candidates)
        if (QFileInfo(dir).isDir())
            return QDir::cleanPath(dir);
    return {};
}
} // namespace

namespace ProgramModules {

QString directory()
{
    // Kept for the life of the process, even when empty; the application object must exist before
    // the first call.
    static const QString dir = findDirectory();
    return dir;
}

QString helperPath(const QString& name)
{
    const QString dir = directory();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}

QObject* instance(const QString& name, QString* error)
{
    std::lock_guard lock(mutex);
    // A reference into the table: the loader made below is stored under this name.
    QPluginLoader*& loader = loaders()[name];
    if (!loader) {
        const QString dir = directory();
        // An absolute path: the loader looks nowhere else.
        const QString path = dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name + QStringLiteral(".so");
        loader = new QPluginLoader(path);
    }
    QObject* root = loader->instance();
    if (!root && error)
        *error = loader->fileName().isEmpty() ? QStringLiteral("no module folder") : loader->errorString();
    return root;
}

QObject* loadedInstance(const QString& name)
{
    std::lock_guard lock(mutex);
    // value() adds no entry for an unknown name, and isLoaded() is asked first because instance()
    // would load the module.
    QPluginLoader* loader = loaders().value(name);
    return loader && loader->isLoaded() ? loader->instance() : nullptr;
}

} // namespace ProgramModules
