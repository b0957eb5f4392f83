/*
 * Builds clipboard items and dates for the state tests, each item created in memory with its pin
 * state set and never inserted into a store.
 */
#include "PanelStateFixture.h"

namespace {
void setPin(ClipboardItem& item, bool pinned, const std::optional<QDateTime>& pinnedAt)
{
    item.setIsPinned(pinned);
    item.setPinnedTimestamp(pinnedAt);
}
} // namespace

std::shared_ptr<ClipboardItem> textItem(const QString& text, bool pinned, std::optional<QDateTime> pinnedAt)
{
    auto item = ClipboardItem::create(ClipboardItemType::text);
    item->setTextContent(text);
    setPin(*item, pinned, pinnedAt);
    return item;
}

std::shared_ptr<ClipboardItem> imageItem(bool pinned, std::optional<QDateTime> pinnedAt)
{
    auto item = ClipboardItem::create(ClipboardItemType::media);
    item->setMediaSubtypeRaw(QStringLiteral("image"));
    setPin(*item, pinned, pinnedAt);
    return item;
}

QDateTime minutesAfterNoon(int minutes)
{
    // Fixed to UTC so that results do not depend on the machine's time zone; 90 gives 13:30 and
    // -30 gives 11:30.
    return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(minutes * 60);
}
