/*
 * Turns clipboard items into what a list row shows: a title, a pin state and perhaps a colour. The
 * list is replaced as a whole inside a model reset, and each value is worked out from the item
 * when a view asks for it, so no titles are stored.
 */
#include "Panel/Views/ColumnItemTitlesModel.h"

#include "Model/ClipboardItem.h"

namespace {

constexpr int longestTitle = 200;

QString firstLine(const QString& text)
{
    // Trimmed before the search for a line break, or leading blank lines would give an empty
    // title.
    const QString trimmed = text.trimmed();
    const qsizetype end = trimmed.indexOf(QLatin1Char('\n'));
    QString line = (end < 0 ? trimmed : trimmed.left(end)).trimmed();
    // The ellipsis comes on top of the limit: a line of 250 UTF-16 units ends up 201 long.
    if (line.size() > longestTitle)
        line = line.left(longestTitle) + QChar(0x2026);
    return line;
}

} // namespace

void ColumnItemTitlesModel::setItems(ClipboardItemList items)
{
    // An equal list returns early and spares the attached views a reset.
    if (items == items_)
        return;
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

int ColumnItemTitlesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant ColumnItemTitlesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ClipboardItem& item = *items_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return titleOf(item);
    case isPinnedRole:
        return item.isPinned();
    case colorRole:
        if (const auto color = item.resolvedColor())
            return *color;
        return {};
    default:
        return {};
    }
}

QString ColumnItemTitlesModel::titleOf(const ClipboardItem& item)
{
    // The first source with something to show wins, from the pinned label down to the file name;
    // the type only supplies a fallback word.
    const auto resolved = item.resolvedItem();
    if (const auto label = resolved->pinnedLabel(); label && !label->trimmed().isEmpty())
        return firstLine(*label);
    if (const auto title = resolved->linkTitle(); title && !title->trimmed().isEmpty())
        return firstLine(*title);
    if (const auto title = resolved->displayTitle(); title && !title->isEmpty())
        return firstLine(*title);
    if (const auto text = resolved->textContent(); text && !text->trimmed().isEmpty())
        return firstLine(*text);
    if (const auto url = resolved->fileURL())
        return url->fileName();
    switch (resolved->type()) {
    case ClipboardItemType::media:
        return tr("Image");
    case ClipboardItemType::file:
        return tr("File");
    default:
        return tr("Empty item");
    }
}
