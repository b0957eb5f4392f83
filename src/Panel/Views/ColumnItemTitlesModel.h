#pragma once

#include "Panel/State/ClipboardItemList.h"

#include <QAbstractListModel>

// One column's items as a list of one-line titles, for the plain item list
// the panel shows in each column.
class ColumnItemTitlesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    enum Role { isPinnedRole = Qt::UserRole + 1, colorRole };

    void setItems(ClipboardItemList items);
    const ClipboardItemList& items() const { return items_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The first line of what the item shows, shortened for a list row.
    static QString titleOf(const ClipboardItem& item);

private:
    ClipboardItemList items_;
};
