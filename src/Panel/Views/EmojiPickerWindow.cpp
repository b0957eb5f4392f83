/*
 * Shows a searchable grid of emoji and passes the chosen one to a callback. Each change of the
 * search text refills the item model from the catalogue, and the grid's cells carry the emoji as
 * their display text. Click, activation and Return in the search field all end in choose, which
 * closes the window before it runs the callback.
 */
#include "Panel/Views/EmojiPickerWindow.h"

#include <algorithm>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int cellSide = 40;
constexpr int emojiPixelSize = 26;
constexpr int columns = 9;
constexpr int visibleRows = 7;

} // namespace

QPoint EmojiPickerWindow::placeBeside(const QRect& panel, const QSize& size, const QRect& screen)
{
    constexpr int gap = 8;
    // QRect::right() is the last pixel inside, hence the + 1. With a panel from 1301 to 1700, a
    // picker 400 wide and a screen ending at 1919, x would be 1709 and the picker would end past
    // the screen, so it goes left, to 893.
    int x = panel.right() + 1 + gap;
    if (x + size.width() > screen.right() + 1)
        x = panel.left() - gap - size.width();
    // std::clamp needs an upper bound no lower than the lower one. The inner max ensures this when
    // the picker is larger than the screen, and the picker then starts at the screen's left or top
    // edge.
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    const int y = std::clamp(panel.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {x, y};
}

EmojiPickerWindow::EmojiPickerWindow(EmojiCatalog catalog, std::function<void(const QString&)> onPick, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , catalog_(std::move(catalog))
    , onPick_(std::move(onPick))
{
    setWindowTitle(tr("Emoji"));
    setAttribute(Qt::WA_DeleteOnClose);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(tr("Search Emoji"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, &EmojiPickerWindow::showMatches);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        const QStringList shown = shownEmoji();
        if (!shown.isEmpty())
            choose(shown.front());
    });

    QFont emojiFont(emojiFontFamily);
    emojiFont.setPixelSize(emojiPixelSize);
    // Measured with the very font and size the grid draws with, so the filter judges what will be
    // seen. It has to run before the grid is first filled.
    catalog_ = catalog_.drawableAsOneGlyph(QFontMetrics(emojiFont));

    model_ = new QStandardItemModel(this);
    grid_ = new QListView(this);
    grid_->setModel(model_);
    grid_->setViewMode(QListView::IconMode);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setMovement(QListView::Static);
    grid_->setUniformItemSizes(true);
    grid_->setGridSize(QSize(cellSide, cellSide));
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setMouseTracking(true);
    grid_->setTextElideMode(Qt::ElideNone);
    grid_->setFont(emojiFont);
    connect(grid_, &QListView::clicked, this,
        [this](const QModelIndex& index) { choose(index.data(Qt::DisplayRole).toString()); });
    connect(grid_, &QListView::activated, this,
        [this](const QModelIndex& index) { choose(index.data(Qt::DisplayRole).toString()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(search_);
    layout->addWidget(grid_, 1);
    // Nine cells of 40 with margins and 24 to spare, by seven rows and 60 for the rest: 400 by
    // 340.
    resize(columns * cellSide + 2 * 8 + 24, visibleRows * cellSide + 60);
    // An empty query matches the whole catalogue. The model must exist by now, as showMatches
    // clears and fills it.
    showMatches(QString());
    search_->setFocus();
}

QStringList EmojiPickerWindow::shownEmoji() const
{
    QStringList shown;
    for (int row = 0; row < model_->rowCount(); ++row)
        shown << model_->item(row)->text();
    return shown;
}

void EmojiPickerWindow::choose(const QString& emoji)
{
    if (emoji.isEmpty())
        return;
    // The window deletes itself on close, so the callback is copied to a local first and does not
    // depend on the member afterwards.
    auto onPick = onPick_;
    close();
    if (onPick)
        onPick(emoji);
}

void EmojiPickerWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EmojiPickerWindow::showMatches(const QString& query)
{
    // Clearing deletes the old items, and appendRow hands the new ones to the model, so nothing
    // here has to free them.
    model_->clear();
    for (const EmojiCatalog::Entry& entry : catalog_.matching(query)) {
        auto* item = new QStandardItem(entry.emoji);
        item->setToolTip(entry.name);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(cellSide, cellSide));
        model_->appendRow(item);
    }
}
