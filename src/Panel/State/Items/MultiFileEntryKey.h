#pragma once

#include <QStringList>

#include <optional>

class ClipboardItem;

// The key under which the panel's item list recognises file entries that
// hold the same files, whatever their order.

// A file entry of two or more files.
bool isMultiFileItem(const ClipboardItem& item);

// The sorted paths of a multi-file entry's available files; nothing for any
// other entry. On the way it refreshes the entry's available files and, when
// their count is new or has changed, its search text (which names the
// count). A changed count of a list read before sets countChanged; this
// function never clears it.
std::optional<QStringList> sortedAvailableFilePaths(ClipboardItem& item, bool& countChanged);
