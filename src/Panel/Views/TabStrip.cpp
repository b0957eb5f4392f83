/*
 * Keeps a row of tab buttons and a view toggle inside a scroll area without visible bars. setTabs
 * matches buttons to titles, with buttons_ and titles_ running in parallel by index and spare_
 * holding the hidden rest. Changes to the tabs, the column width or the toggle all lead to a new
 * minimum width for the row. The strip filters the events of the row and of each tab button, and
 * turns wheel turns and drags into moves of the hidden horizontal scroll bar.
 */
#include "Panel/Views/TabStrip.h"

#include "Panel/Views/TabButton.h"
#include "Panel/Views/ViewModeToggle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <utility>

namespace {
constexpr int dragThreshold = 6;
}

TabStrip::TabStrip(QWidget* parent)
    : QWidget(parent)
    , scroll_(new QScrollArea(this))
    , row_(new QWidget)
    , rowLayout_(new QHBoxLayout(row_))
    , toggle_(new ViewModeToggle(row_))
{
    rowLayout_->setContentsMargins(10, 0, 10, 0);
    rowLayout_->setSpacing(2);
    // The stretch takes up the spare width and pushes the toggle to the trailing end. Tabs are
    // inserted by index from 0, so they stay ahead of it.
    rowLayout_->addStretch(1);
    rowLayout_->addSpacing(6);
    rowLayout_->addWidget(toggle_);
    toggle_->hide();
    connect(toggle_, &QAbstractButton::clicked, this, [this] {
        if (onToggleViewMode)
            onToggleViewMode();
    });
    row_->setAttribute(Qt::WA_TranslucentBackground);
    // The row is filtered as well as the buttons, so a drag can also begin in the gaps between
    // tabs.
    row_->installEventFilter(this);

    // The row was made without a parent; from here the scroll area owns it.
    scroll_->setWidget(row_);
    scroll_->setWidgetResizable(true);
    // The scroll area paints its widget's background; the strip has none.
    row_->setAutoFillBackground(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 4);
    layout->addWidget(scroll_);
    setFixedHeight(20 + 28 + 4);
}

void TabStrip::setTabs(const QStringList& titles, std::optional<int> selectedIndex, bool isDark)
{
    if (titles != titles_) {
        // A search narrows and widens the set of tabs at every key: the
        // buttons of tabs that stay are kept, those of tabs that go wait
        // hidden for their tab to come back, only new ones are made.
        QList<TabButton*> old = std::exchange(buttons_, {});
        const QStringList oldTitles = std::exchange(titles_, titles);
        for (qsizetype i = 0; i < titles.size(); ++i) {
            TabButton* button = nullptr;
            // A reused button's slot in old becomes null, so two equal titles cannot claim the
            // same button. Going from A, B, C to A, C, D reuses A and C, takes D from the spares
            // or makes it, and leaves B in old.
            for (qsizetype j = 0; j < old.size() && !button; ++j) {
                if (old.at(j) && oldTitles.at(j) == titles.at(i))
                    button = std::exchange(old[j], nullptr);
            }
            // take() removes the entry and gives null for an unknown title, so a button is never
            // both shown and spare.
            if (button)
                rowLayout_->removeWidget(button);
            else if ((button = spare_.take(titles.at(i))))
                button->show();
            else
                button = makeButton(titles.at(i), isDark);
            // Places 0 to i - 1 are already final, so inserting at i puts the tabs in the new
            // order and pushes buttons not yet handled further back.
            rowLayout_->insertWidget(static_cast<int>(i), button);
            buttons_ << button;
        }
        for (qsizetype j = 0; j < old.size(); ++j) {
            if (!old.at(j))
                continue;
            // Leaving the layout does not hide a widget: without hide() the button would stay on
            // screen at its last position.
            rowLayout_->removeWidget(old.at(j));
            old.at(j)->hide();
            // insert() would overwrite an earlier spare of the same title and leave its widget
            // unused in the row, so that one is deleted first; deleting null does nothing.
            delete spare_.value(oldTitles.at(j));
            spare_.insert(oldTitles.at(j), old.at(j));
        }
        updateRowMinimumWidth();
    }
    for (qsizetype i = 0; i < buttons_.size(); ++i) {
        // An empty optional equals no index, so no tab is selected then. The loop also runs when
        // the titles are unchanged, and refreshes buttons that return from the spares with old
        // flags.
        buttons_.at(i)->setSelected(selectedIndex == i);
        buttons_.at(i)->setDark(isDark);
    }
}

TabButton* TabStrip::makeButton(const QString& title, bool isDark)
{
    auto* button = new TabButton(title, false, isDark, row_);
    button->installEventFilter(this);
    // The title is captured by value, so a button stands for one title for life; that is why
    // setTabs may reuse it only for an equal title.
    connect(button, &QAbstractButton::clicked, this, [this, title] {
        if (onActivateTab)
            onActivateTab(title);
    });
    return button;
}

void TabStrip::setColumnWidth(double width)
{
    columnWidth_ = width;
    updateRowMinimumWidth();
}

void TabStrip::setViewModeToggle(bool shown, bool isGrid)
{
    toggle_->setVisible(shown);
    toggle_->setOffersList(isGrid);
    updateRowMinimumWidth();
}

void TabStrip::updateRowMinimumWidth()
{
    // An explicit minimum replaces the layout's own: it must never be less
    // than the buttons at their natural widths, or the scroll area would
    // squeeze them into each other instead of scrolling.
    rowLayout_->invalidate();
    // With a column width of 320 the row is at least 300 wide; if the buttons need 420 it becomes
    // 420 and can be scrolled.
    row_->setMinimumWidth(std::max(int(columnWidth_) - 20, rowLayout_->minimumSize().width()));
}

bool TabStrip::isViewModeToggleShown() const
{
    // isVisible() would also be false while the strip itself is hidden; isHidden() tells just what
    // was asked of the toggle.
    return !toggle_->isHidden();
}

int TabStrip::scrollOffset() const
{
    return scroll_->horizontalScrollBar()->value();
}

void TabStrip::setScrollOffset(int offset)
{
    // The scroll bar limits the value to its own range, so an offset past the end stops at the
    // end.
    scroll_->horizontalScrollBar()->setValue(std::max(0, offset));
}

bool TabStrip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        // The strip scrolls only sideways: an upright wheel turns it too.
        QCoreApplication::sendEvent(scroll_->horizontalScrollBar(), event);
        return true;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        pressed_ = mouse->button() == Qt::LeftButton;
        dragging_ = false;
        // Global coordinates are needed because the button moves with the scrolled row; a position
        // relative to it would change with each scroll.
        pressX_ = int(mouse->globalPosition().x());
        break;
    }
    case QEvent::MouseMove: {
        if (!pressed_)
            break;
        const int dx = int(static_cast<QMouseEvent*>(event)->globalPosition().x()) - pressX_;
        // Pressed at 200, a move to 195 is still a click. At 193 dx is -7 and the drag begins;
        // from an offset of 40 the strip goes to 47.
        if (!dragging_ && std::abs(dx) >= dragThreshold) {
            dragging_ = true;
            // From here on the drag wins over the click of the button under it.
            if (auto* button = qobject_cast<QAbstractButton*>(watched))
                button->setDown(false);
        }
        if (dragging_) {
            // The starting offset is taken once per drag, since dx is the whole distance from the
            // press and not the step since the last move.
            if (!dragAnchor_)
                dragAnchor_ = scrollOffset();
            setScrollOffset(std::max(0, *dragAnchor_ - dx));
            // The move is kept from the button, which would otherwise show itself pressed again
            // while the pointer is over it.
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const bool wasDragging = dragging_;
        pressed_ = false;
        dragging_ = false;
        dragAnchor_.reset();
        if (wasDragging) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched))
                button->setDown(false);
            // The button does not see this release, so it emits no click and the drag activates no
            // tab.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
