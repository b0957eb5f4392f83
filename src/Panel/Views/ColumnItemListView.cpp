/*
 * Stacks a header label over a list view and draws the rows itself. Items go straight into the
 * model, and the row delegate reads back title, pin state and colour through the model's roles as
 * each row is painted. All the greys are the palette's WindowText with a lower alpha. Rows and
 * divider look that colour up while painting, but the header keeps a palette of its own, which
 * must be renewed when the widget's palette changes.
 */
#include "Panel/Views/ColumnItemListView.h"

#include "Model/ClipboardItem.h"
#include "Panel/Views/ColumnItemTitlesModel.h"

#include <QLabel>
#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Rows of one line, with the pin glyph before pinned items.
class TitleRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height comes from the font alone and ignores the index, so all rows are equally tall.
    // setUniformItemSizes in the constructor depends on that.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), option.fontMetrics.height() + 12};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPalette& palette = option.palette;
        // The hover shape is 1 px short of the row above and below, which leaves 2 px between the
        // shapes of neighbouring rows.
        const QRectF row = QRectF(option.rect).adjusted(6, 1, -6, -1);
        if (option.state & QStyle::State_MouseOver) {
            QColor hover = palette.color(QPalette::WindowText);
            hover.setAlphaF(0.06);
            painter->setPen(Qt::NoPen);
            painter->setBrush(hover);
            painter->drawRoundedRect(row, 6, 6);
        }
        const bool pinned = index.data(ColumnItemTitlesModel::isPinnedRole).toBool();
        // What is left for the title: each mark drawn below pushes the left edge on. In a row
        // starting at 0 the edge is at 14, a colour swatch moves it to 34, and a pin dot after
        // that to 45.
        QRectF text = row.adjusted(8, 0, -8, 0);
        // The model answers with an invalid variant for an item without a colour, and then no
        // space is reserved for the swatch.
        if (const QVariant color = index.data(ColumnItemTitlesModel::colorRole); color.isValid()) {
            const double side = 12;
            QColor edge = palette.color(QPalette::WindowText);
            edge.setAlphaF(0.2);
            painter->setPen(QPen(edge, 1));
            painter->setBrush(color.value<QColor>());
            painter->drawRoundedRect(QRectF(text.left(), text.center().y() - side / 2, side, side), 3, 3);
            text.setLeft(text.left() + side + 8);
        }
        if (pinned) {
            QColor pin = palette.color(QPalette::WindowText);
            pin.setAlphaF(0.45);
            painter->setPen(Qt::NoPen);
            painter->setBrush(pin);
            const double d = 5;
            painter->drawEllipse(QRectF(text.left(), text.center().y() - d / 2, d, d));
            text.setLeft(text.left() + d + 6);
        }
        painter->setPen(palette.color(QPalette::WindowText));
        painter->setFont(option.font);
        // Elided only now, because the width depends on which marks were drawn before it.
        const QString title =
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, int(text.width()));
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, title);
        painter->restore();
    }
};

} // namespace

ColumnItemListView::ColumnItemListView(const QString& title, QWidget* parent)
    : QWidget(parent), title_(title), header_(new QLabel(title, this)), list_(new QListView(this)),
      model_(new ColumnItemTitlesModel(this))
{
    QFont headerFont = header_->font();
    headerFont.setPointSizeF(11);
    headerFont.setWeight(QFont::DemiBold);
    header_->setFont(headerFont);
    header_->setContentsMargins(14, 10, 14, 4);

    list_->setModel(model_);
    // setItemDelegate does not take ownership, so the list is made the delegate's parent to delete
    // it.
    list_->setItemDelegate(new TitleRowDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMouseTracking(true);
    // Viewport, widget and style sheet each have to give up their background for what lies behind
    // the column to show through.
    list_->viewport()->setAutoFillBackground(false);
    list_->setAttribute(Qt::WA_TranslucentBackground);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(list_, 1);
    // changeEvent only reacts to later palette changes, so the first tone is set here.
    colorHeader();
}

void ColumnItemListView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // colorHeader changes the label's palette and not this widget's, so it does not bring control
    // back here.
    if (event->type() == QEvent::PaletteChange)
        colorHeader();
}

void ColumnItemListView::colorHeader()
{
    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.55);
    QPalette headerPalette = header_->palette();
    headerPalette.setColor(QPalette::WindowText, secondary);
    header_->setPalette(headerPalette);
}

void ColumnItemListView::setItems(ClipboardItemList items)
{
    model_->setItems(std::move(items));
}

void ColumnItemListView::setShowsDivider(bool shows)
{
    if (showsDivider_ == shows)
        return;
    showsDivider_ = shows;
    update();
}

void ColumnItemListView::setShowsHeader(bool shows)
{
    header_->setVisible(shows);
}

int ColumnItemListView::rowCount() const
{
    return model_->rowCount();
}

void ColumnItemListView::paintEvent(QPaintEvent*)
{
    if (!showsDivider_)
        return;
    QPainter painter(this);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.08);
    // The line is 1 px wide and stops 12 px short of both ends: in a column 400 px high it runs
    // from 12 to 388.
    painter.fillRect(QRectF(0, 12, 1, height() - 24), line);
}
