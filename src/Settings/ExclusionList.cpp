/*
 * Shows removable rows in a list view, with a small model holding them and a delegate painting
 * them. A load makes the rows on a worker thread; back in the view they replace the model's
 * contents, the height is refitted and rowsShown is emitted. Removing a row merely calls the
 * callback with the row's value: the row stays in sight until the owner loads the list again.
 */
#include "Settings/ExclusionList.h"

#include "Platform/Core/FutureContinuation.h"
#include "Platform/Shell/Symbols.h"
#include "Settings/FormPage.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int iconSize = 18;
constexpr int iconSpacing = 8;
constexpr int symbolSize = 14;
// The remove symbol's clickable square at the row's end.
constexpr int symbolArea = 22;
constexpr int rowSpacing = 6;

QRect symbolRectIn(const QRect& row)
{
    // QRect::right() is the last pixel inside the row, hence the + 1: in a row 200 pixels wide
    // starting at 0, the square covers 178 to 199. Painting and hit testing both use this
    // function, so the symbol is clickable where it is drawn.
    return QRect(row.right() + 1 - symbolArea, row.center().y() - symbolArea / 2, symbolArea, symbolArea);
}
} // namespace

// The rows as the view reads them; icons are made for the rows in sight only.
class ExclusionRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<ExclusionList::Row> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        // The icons are cached by row number, so they must go with the old rows; otherwise a new
        // row would show the icon of the one it replaced.
        icons_.clear();
        endResetModel();
    }
    const QList<ExclusionList::Row>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size())
            return {};
        const ExclusionList::Row& row = rows_[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return row.text;
        case Qt::ToolTipRole:
            return row.value;
        case Qt::DecorationRole:
            // A row without an icon yields an invalid variant, which tells the delegate to start
            // the text at the left edge. The check also guards icon(), which dereferences the
            // optional.
            return row.icon ? QVariant(icon(index.row())) : QVariant();
        default:
            return {};
        }
    }

private:
    QIcon icon(int row) const
    {
        // The icon is made at the first request and kept until the rows are replaced. An empty
        // name gives the generic icon, a name starting with "/" is opened as a file, and anything
        // else is looked up in the theme with the generic icon as fallback.
        auto it = icons_.find(row);
        if (it == icons_.end()) {
            const QIcon generic = QIcon::fromTheme(QStringLiteral("application-x-executable"));
            const QString& name = *rows_[row].icon;
            const QIcon made = name.isEmpty()       ? generic
                : name.startsWith(QLatin1Char('/')) ? QIcon(name)
                                                    : QIcon::fromTheme(name, generic);
            it = icons_.insert(row, made);
        }
        return *it;
    }

    QList<ExclusionList::Row> rows_;
    mutable QHash<int, QIcon> icons_;
};

namespace {
// Icon, text and remove symbol of one row, painted rather than built from
// widgets, so that only the rows in sight cost anything.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(bool monospaced, QObject* parent)
        : QStyledItemDelegate(parent)
        , monospaced_(monospaced)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QWidget* view = option.widget;
        // The text ends 30 pixels before the row's end (22 for the symbol, 8 for the gap); with an
        // icon it begins 26 pixels in (18 + 8).
        QRect text = option.rect.adjusted(0, 0, -symbolArea - iconSpacing, 0);
        const QVariant decoration = index.data(Qt::DecorationRole);
        if (decoration.isValid()) {
            const QRect iconRect(text.left(), text.center().y() - iconSize / 2, iconSize, iconSize);
            qvariant_cast<QIcon>(decoration).paint(painter, iconRect);
            text.setLeft(iconRect.right() + 1 + iconSpacing);
        }
        const QFont font = rowFont(option.font);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::WindowText));
        // Monospaced rows lose their middle, so both the start and the end of a long pattern stay
        // readable.
        const QString shown = QFontMetrics(font).elidedText(
            index.data(Qt::DisplayRole).toString(), monospaced_ ? Qt::ElideMiddle : Qt::ElideRight, text.width());
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shown);
        QColor secondary = option.palette.color(QPalette::WindowText);
        secondary.setAlphaF(ToneLabel::secondary);
        const qreal ratio = view ? view->devicePixelRatioF() : 1.0;
        const QRect symbol = symbolRectIn(option.rect);
        painter->drawPixmap(QRect(symbol.center().x() - symbolSize / 2 + 1, symbol.center().y() - symbolSize / 2 + 1,
                                symbolSize, symbolSize),
            Symbols::pixmap(QStringLiteral("xmark.circle.fill"), symbolSize, secondary, ratio));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The symbol's square sets the minimum height: a font 16 pixels high gives max(22, 20) + 6
        // = 28, one of 20 gives max(22, 24) + 6 = 30.
        return {0, std::max(symbolArea, QFontMetrics(rowFont(option.font)).height() + 4) + rowSpacing};
    }

private:
    QFont rowFont(const QFont& base) const
    {
        if (!monospaced_)
            return base;
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(base.pointSizeF());
        return mono;
    }

    bool monospaced_;
};
} // namespace

ExclusionList::ExclusionList(std::function<void(const QString&)> remove, bool monospaced, QWidget* parent)
    : QListView(parent)
    , rows_(new ExclusionRows(this))
    , remove_(std::move(remove))
{
    setModel(rows_);
    setItemDelegate(new RowDelegate(monospaced, this));
    // The size hint depends on the font and not on the row, so the view may measure one row and
    // use that size for the others.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    fitHeight();
}

ExclusionList::~ExclusionList() = default;

void ExclusionList::load(RowMaker makeRows)
{
    // Each load takes the next number, and its result is shown if that number is still the latest.
    // If load 1 finishes after load 2 was started, 1 no longer equals 2 and its rows are dropped.
    // The older worker is not stopped.
    const int generation = ++generation_;
    loading_ = QtConcurrent::run(std::move(makeRows));
    thenWhileAlive(loading_, this, [this, generation](const QList<Row>& rows) {
        if (generation == generation_)
            showRows(rows);
    });
}

QStringList ExclusionList::values() const
{
    QStringList values;
    values.reserve(rows_->rows().size());
    for (const Row& row : rows_->rows())
        values << row.value;
    return values;
}

QRect ExclusionList::removeSymbolRect(const QModelIndex& index) const
{
    // The index must be valid: an invalid one has an empty visual rectangle, from which a
    // full-sized square would still be computed.
    return symbolRectIn(visualRect(index));
}

void ExclusionList::showRows(QList<Row> rows)
{
    rows_->setRows(std::move(rows));
    // Follows the model reset because the height is computed from the new row count and row size.
    fitHeight();
    emit rowsShown();
}

void ExclusionList::fitHeight()
{
    // With 25 rows of 28 pixels the height is 20 * 28 = 560 and the rest is scrolled to. An empty
    // list has no row to measure and shrinks to its frame.
    const int shown = std::min(rows_->rowCount(), visibleRows);
    const int rowHeight = shown > 0 ? sizeHintForRow(0) : 0;
    setFixedHeight(shown * rowHeight + 2 * frameWidth());
}

void ExclusionList::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()
        && removeSymbolRect(index).contains(event->position().toPoint())) {
        // The callback gets a reference into the model's rows, so it must not replace them while
        // it still uses the value.
        remove_(rows_->rows()[index.row()].value);
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void ExclusionList::keyPressEvent(QKeyEvent* event)
{
    // The view selects nothing, so the keys act on the current row, which exists independently of
    // a selection.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && currentIndex().isValid()) {
        remove_(rows_->rows()[currentIndex().row()].value);
        return;
    }
    QListView::keyPressEvent(event);
}

void ExclusionList::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    // The row height depends on the font, so the fixed height has to be computed again.
    if (event->type() == QEvent::FontChange)
        fitHeight();
}
