#include "Platform/Highlighter/HighlightJsResources.h"

#include <QDir>
#include <QFile>

#include <mutex>

// Resources compiled into a static library must be registered by hand.
static void registerHighlightJsResources()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(highlightjs); });
}

namespace {
const QString root = QStringLiteral(":/highlightjs/");
}

QString HighlightJsResources::read(const QString& path)
{
    registerHighlightJsResources();
    QFile file(root + path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList HighlightJsResources::languageScripts()
{
    registerHighlightJsResources();
    const QStringList names =
        QDir(root + QStringLiteral("languages")).entryList({QStringLiteral("*.min.js")}, QDir::Files, QDir::Name);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths.append(QStringLiteral("languages/") + name);
    return paths;
}
