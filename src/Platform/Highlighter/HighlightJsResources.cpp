/*
 * Gives access to the highlight.js files held as Qt resources: it reads one as text, lists the
 * language scripts and can ask for the memory of them all to be paged out. Each public method
 * registers the resources first, because their paths cannot be found before that.
 */
#include "Platform/Highlighter/HighlightJsResources.h"

#include "Platform/Core/LibraryPages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QResource>

#include <algorithm>

#include <mutex>

// Resources compiled into a static library must be registered by hand.
static void registerHighlightJsResources()
{
    // Q_INIT_RESOURCE does not work inside a namespace, hence a static function at file level.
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
    // Paths are relative to the root, so each can be handed straight to read().
    return paths;
}

std::size_t HighlightJsResources::pageOut()
{
    registerHighlightJsResources();
    // The files lie side by side in one block of the program's constants.
    const uchar* first = nullptr;
    const uchar* last = nullptr;
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QResource file(it.next());
        if (!file.data())
            continue;
        // Widens the range to cover each file: 50 bytes at 100 and 30 bytes at 400 give 100 to
        // 430, gap included.
        first = first ? std::min(first, file.data()) : file.data();
        last = std::max(last, file.data() + file.size());
    }
    return first ? LibraryPages::pageOutRange(first, std::size_t(last - first)) : 0;
}
