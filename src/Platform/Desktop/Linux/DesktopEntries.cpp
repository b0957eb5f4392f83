/*
 * Builds three lookup tables from desktop files and answers queries from them. The constructor
 * walks each data directory in order through readFolder(), and readFile() enters each usable file
 * under its id, its StartupWMClass and the last part of its id. All table keys are lower case, and
 * the lookups lower their input to match. In each table the first file to claim a key keeps it, so
 * the reading order decides precedence.
 */
#include "Platform/Desktop/Linux/DesktopEntries.h"

#include "Platform/Desktop/Linux/KeyFileGroup.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>

namespace {

struct DesktopFile {
    QHash<QString, QString> values; // keys of the [Desktop Entry] group
};

DesktopFile readDesktopEntryGroup(const QString& path)
{
    return DesktopFile{readKeyFileGroup(path, QStringLiteral("Desktop Entry"))};
}

QString localisedName(const DesktopFile& file)
{
    const QString locale = QLocale::system().name(); // "de_DE"
    // For de_DE the keys tried are Name[de_DE], Name[de] and Name; an empty value counts as
    // missing.
    for (const QString& key : {QStringLiteral("Name[%1]").arg(locale),
             QStringLiteral("Name[%1]").arg(locale.section(u'_', 0, 0)), QStringLiteral("Name")}) {
        const QString value = file.values.value(key);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

} // namespace

DesktopEntries::DesktopEntries(const QStringList& dataDirectories)
{
    for (const QString& directory : dataDirectories)
        readFolder(directory + QStringLiteral("/applications"), {});
}

const DesktopEntries& DesktopEntries::system()
{
    static const DesktopEntries entries(QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    return entries;
}

void DesktopEntries::readFolder(const QString& folder, const QString& idPrefix)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
    // Eight characters are the length of ".desktop".
    for (const QString& fileName : files)
        readFile(dir.filePath(fileName), idPrefix + fileName.chopped(8));
    // Desktop files in sub-folders have ids joined with "-" (kde4/foo -> kde4-foo).
    const QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& subfolder : subfolders)
        readFolder(dir.filePath(subfolder), idPrefix + subfolder + u'-');
}

void DesktopEntries::readFile(const QString& path, const QString& id)
{
    // A hidden entry is stored too, so it masks the same id in later directories. A file without a
    // name is not stored and leaves the id free for a later one.
    if (byId_.contains(id.toLower()))
        return;
    const DesktopFile file = readDesktopEntryGroup(path);
    const QString name = localisedName(file);
    if (name.isEmpty())
        return;
    const bool listed =
        file.values.value(QStringLiteral("NoDisplay")) != u"true" && file.values.value(QStringLiteral("Hidden")) != u"true";
    const Entry entry{id, name, file.values.value(QStringLiteral("Icon")), listed};
    byId_.insert(id.toLower(), entry);
    const QString startupClass = file.values.value(QStringLiteral("StartupWMClass")).toLower();
    if (!startupClass.isEmpty() && !byStartupClass_.contains(startupClass))
        byStartupClass_.insert(startupClass, entry);
    // "org.gnome.Nautilus" is also found as "nautilus". An id without a dot is its own last part
    // and is already covered by byId_.
    const QString last = id.section(u'.', -1).toLower();
    if (last != id.toLower() && !byLastIdComponent_.contains(last))
        byLastIdComponent_.insert(last, entry);
}

std::optional<DesktopEntries::Entry> DesktopEntries::find(
    const QHash<QString, Entry>& index, const QString& instance, const QString& windowClass) const
{
    // The class is tried before the instance.
    for (const QString& key : {windowClass.toLower(), instance.toLower()}) {
        if (key.isEmpty())
            continue;
        const auto found = index.constFind(key);
        if (found != index.constEnd())
            return *found;
    }
    return std::nullopt;
}

std::optional<DesktopEntries::Entry> DesktopEntries::entryForWindowClass(
    const QString& instance, const QString& windowClass) const
{
    // Each table is tried with both names before the next one, so a StartupWMClass equal to the
    // instance beats an id equal to the class.
    for (const auto* index : {&byStartupClass_, &byId_, &byLastIdComponent_}) {
        if (auto entry = find(*index, instance, windowClass))
            return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntries::Entry> DesktopEntries::entry(const QString& id) const
{
    const auto found = byId_.constFind(id.toLower());
    if (found == byId_.constEnd())
        return std::nullopt;
    return *found;
}

QList<DesktopEntries::Entry> DesktopEntries::applications() const
{
    QList<Entry> listed;
    for (const Entry& entry : byId_)
        if (entry.listed)
            listed << entry;
    // The hash has no stable order; the id breaks ties between equal names, so the list comes out
    // the same each time.
    std::sort(listed.begin(), listed.end(), [](const Entry& a, const Entry& b) {
        const int byName = QString::localeAwareCompare(a.name, b.name);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    return listed;
}

std::optional<DesktopEntries::Entry> DesktopEntries::readEntry(const QString& path)
{
    if (!path.endsWith(QStringLiteral(".desktop")))
        return std::nullopt;
    // A temporary index over no directories lets readFile() apply the same rules to one file.
    // completeBaseName() cuts only the last suffix, so the dots inside an id survive.
    DesktopEntries single({});
    single.readFile(path, QFileInfo(path).completeBaseName());
    // Empty when the file could not be read or has no name.
    if (single.byId_.isEmpty())
        return std::nullopt;
    return *single.byId_.cbegin();
}
