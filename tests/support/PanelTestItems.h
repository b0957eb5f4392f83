#pragma once

#include "Model/ClipboardItem.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <vector>

// Small builders for panel tests: items named by their text, stamped a given
// number of seconds after a fixed moment, and the lists read back as names.
namespace PanelTestItems {

QDateTime baseTime();

struct Spec {
    QString name;
    QString kind = QStringLiteral("text");
    int seconds = 0;
    bool pinned = false;
    bool codeAsText = false;
};

std::shared_ptr<ClipboardItem> make(const Spec& spec);
// One item for each description, in the order given.
std::vector<std::shared_ptr<ClipboardItem>> makeAll(const std::vector<Spec>& specs);
// A file item over the given local paths (the first is its file URL).
std::shared_ptr<ClipboardItem> makeFiles(const QString& name, const QStringList& paths, int seconds, bool pinned = false);

QStringList names(const std::vector<std::shared_ptr<ClipboardItem>>& items);
// "name name" of the items, for compact expectations.
QString joinedNames(const std::vector<std::shared_ptr<ClipboardItem>>& items);

} // namespace PanelTestItems
