/*
 * Gives file entries that list the same available files in a different order equal keys, by
 * refreshing the cached file list where needed and sorting its paths.
 */
#include "Panel/State/Items/MultiFileEntryKey.h"

#include "Model/ClipboardItem.h"

#include <algorithm>

bool isMultiFileItem(const ClipboardItem& item)
{
    if (item.type() != ClipboardItemType::file)
        return false;
    const auto additional = item.additionalFileURLStrings();
    return additional && !additional->isEmpty();
}

std::optional<QStringList> sortedAvailableFilePaths(ClipboardItem& item, bool& countChanged)
{
    if (!isMultiFileItem(item))
        return std::nullopt;
    const std::optional<QList<QUrl>> known = item.cachedAvailableURLs();
    const int count = item.itemCount(false);
    // A first reading rebuilds without reporting a change. A known list of 3 files with a count of
    // 2 rebuilds and reports one.
    if (!known) {
        item.rebuildSearchableText();
    } else if (count != known->size()) {
        item.rebuildSearchableText();
        countChanged = true;
    }
    QStringList paths;
    for (const QUrl& url : item.cachedAvailableURLs().value_or(QList<QUrl>()))
        paths << url.toLocalFile();
    std::sort(paths.begin(), paths.end());
    return paths;
}
