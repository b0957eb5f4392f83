/*
 * Turns short descriptions into clipboard items and lists of items back into names. File items
 * start as ordinary ones from make() and then move their name from the text to the preview text,
 * which is why names() looks at both.
 */
#include "support/PanelTestItems.h"

#include <QUrl>

namespace PanelTestItems {

// A fixed moment in UTC keeps the items independent of the clock and the local time zone.
QDateTime baseTime()
{
    return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
}

std::shared_ptr<ClipboardItem> make(const Spec& spec)
{
    auto item = ClipboardItem::create(ClipboardItemType::text);
    item->setItemType(spec.kind);
    item->setTextContent(spec.name);
    item->setTimestamp(baseTime().addSecs(spec.seconds));
    item->setIsPinned(spec.pinned);
    // Pinned items get the same moment for both timestamps, so seconds orders them by either one.
    if (spec.pinned)
        item->setPinnedTimestamp(baseTime().addSecs(spec.seconds));
    item->setCodeAsText(spec.codeAsText);
    return item;
}

std::vector<std::shared_ptr<ClipboardItem>> makeAll(const std::vector<Spec>& specs)
{
    std::vector<std::shared_ptr<ClipboardItem>> items;
    for (const Spec& spec : specs)
        items.push_back(make(spec));
    return items;
}

std::shared_ptr<ClipboardItem> makeFiles(const QString& name, const QStringList& paths, int seconds, bool pinned)
{
    auto item = make({name, QStringLiteral("file"), seconds, pinned});
    item->setTextContent(std::nullopt);
    item->setPreviewText(name);
    item->setFileURLString(QUrl::fromLocalFile(paths.value(0)).toString());
    QStringList more;
    // Starts at 1 because the first path is already the main URL: for a, b, c the additional ones
    // are b and c.
    for (qsizetype i = 1; i < paths.size(); ++i)
        more << QUrl::fromLocalFile(paths.at(i)).toString();
    if (!more.isEmpty())
        item->setAdditionalFileURLStrings(more);
    return item;
}

QStringList names(const std::vector<std::shared_ptr<ClipboardItem>>& items)
{
    QStringList result;
    for (const auto& item : items)
        result << item->textContent().value_or(item->previewText().value_or(QString()));
    return result;
}

QString joinedNames(const std::vector<std::shared_ptr<ClipboardItem>>& items)
{
    return names(items).join(QLatin1Char(' '));
}

} // namespace PanelTestItems
