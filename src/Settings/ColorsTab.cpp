/*
 * Creates one row per colour format and keeps the rows in the order held by the settings. The rows
 * are made once, in the constructor, and remembered by format in rows_. When the order changes,
 * arrangeRows() looks them up there and moves them within the layout.
 */
#include "Settings/ColorsTab.h"

#include "Model/AppSettings.h"
#include "Settings/ColorFormatRow.h"

#include <QVBoxLayout>

ColorsTab::ColorsTab(AppSettings& settings, SettingsViewState& state, std::function<bool()> isCompositing, QWidget* parent)
    : FormPage(parent)
    , settings_(settings)
    , state_(state)
{
    FormSection* formats = addSection(QStringLiteral("Paste Formats"));
    auto* list = new QWidget;
    list_ = new QVBoxLayout(list);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(4);
    for (const QString& format : settings_.orderedColorFormats()) {
        auto* row = new ColorFormatRow(format, settings_, state_, isCompositing, list);
        rows_.insert(format, row);
        list_->addWidget(row);
    }
    formats->addRow(list);
    formats->setFooter(
        QStringLiteral("Drag to reorder. Keyboard shortcuts (Ctrl+1, Ctrl+2, ...) follow the order of enabled formats."));
    connect(&settings_, &AppSettings::colorFormatOrderChanged, this, &ColorsTab::arrangeRows);
}

// Read from the layout and not from the settings, so it tells the order actually shown.
QStringList ColorsTab::rowOrder() const
{
    QStringList order;
    for (int i = 0; i < list_->count(); ++i)
        if (const auto* row = qobject_cast<const ColorFormatRow*>(list_->itemAt(i)->widget()))
            order << row->format();
    return order;
}

void ColorsTab::arrangeRows()
{
    // The row widgets are moved, never rebuilt: one of them may be the
    // source of the drag that changed the order.
    const QStringList order = settings_.orderedColorFormats();
    // Places before index are already final. With rows A, B, C and the order C, A, B, the first
    // step moves C to the front, and the other two are then in place.
    for (int index = 0; index < order.size(); ++index) {
        ColorFormatRow* row = rows_.value(order[index]);
        // A format that has no row is passed over, and a row already in place is not touched.
        if (!row || list_->indexOf(row) == index)
            continue;
        list_->removeWidget(row);
        list_->insertWidget(index, row);
    }
}
