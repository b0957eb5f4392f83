#pragma once

#include "Panel/State/ClipboardItemList.h"

#include <QWidget>

class ColumnItemTitlesModel;
class QLabel;
class QListView;

// A column of the panel: its title and its items as a plain, virtualised
// list of one-line titles (only the visible rows are laid out and painted).
// Pinned items are marked with a leading pin glyph.
class ColumnItemListView : public QWidget {
    Q_OBJECT
public:
    explicit ColumnItemListView(const QString& title, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    void setItems(ClipboardItemList items);
    // A thin line at the column's leading edge, between two columns.
    void setShowsDivider(bool shows);
    void setShowsHeader(bool shows);
    int rowCount() const;
    QListView* list() const { return list_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The header in the secondary tone of the current text colour.
    void colorHeader();

    QString title_;
    QLabel* header_;
    QListView* list_;
    ColumnItemTitlesModel* model_;
    bool showsDivider_ = false;
};
