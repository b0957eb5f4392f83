/*
 * Draws one item's title centred in a square and runs the select action on a left click. The
 * selection flags and the number badge are optional children, attached later and replaceable at
 * any time. A change of the flags only schedules a repaint, and painting then reads the highlight,
 * font size and title afresh. The context menu is built on request through the event catcher.
 */
#include "Panel/Rows/SingleCharButton.h"

#include "Look/SharedLook.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/Rows/ActionMenuTarget.h"
#include "Panel/Rows/ItemSelectionFlags.h"
#include "Panel/Rows/ItemNumberBadge.h"
#include "Panel/Rows/RowEventCatcher.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// The item must not be null, since painting and watchSelection use it unchecked; labelEdits must
// be set too, as it is dereferenced here.
SingleCharButton::SingleCharButton(
    const RowServices& services, std::shared_ptr<ClipboardItem> item, Actions actions, QWidget* parent)
    : QWidget(parent)
    , services_(services)
    , item_(std::move(item))
    , actions_(std::move(actions))
{
    // A click must not take the keyboard focus from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    // The menu runs its choice after it closed, and outlives the button, which
    // the relayout after Unpin or Delete drops.
    auto* catcher = new RowEventCatcher(this, *services_.labelEdits);
    catcher->setMenuBuilder([this] {
        return ActionMenuTarget::buildMenu(
            ItemMenuEntries::actionMenu(), new ActionMenuTarget(services_, actions_.onUnpin, actions_.onDelete));
    });
}

void SingleCharButton::watchSelection(PanelSelectionState* selection, int columnIndex, std::optional<int> itemIndex)
{
    // Deleting the old flags also drops their connection, so a repeated call leaves one watcher;
    // deleting null on the first call does nothing.
    delete flags_;
    flags_ = new ItemSelectionFlags(selection, columnIndex, item_->id(), itemIndex, this);
    connect(flags_, &ItemSelectionFlags::changed, this, qOverload<>(&QWidget::update));
}

void SingleCharButton::setNumberBadge(std::optional<int> number)
{
    // Three cases: no number removes the badge, a number with a badge present reuses it, and a
    // number without one creates it.
    if (!number) {
        delete badge_;
        badge_ = nullptr;
    } else if (badge_) {
        badge_->setNumber(*number);
    } else {
        badge_ = new ItemNumberBadge(
            *services_.badges, *services_.frames, *number, ItemNumberBadge::Style::cell, ItemNumberBadge::filling(), this);
        // A child added to a parent that is already visible stays hidden until shown.
        badge_->show();
    }
}

bool SingleCharButton::isSelected() const
{
    // Before watchSelection has run there are no flags, and the button counts as not selected.
    return flags_ && flags_->isHighlighted();
}

void SingleCharButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 24-point square stays centred in whatever width the grid offers.
    const QRectF square(QPointF((width() - side) / 2.0, (height() - side) / 2.0), QSizeF(side, side));
    if (isSelected()) {
        QPainterPath rounded;
        rounded.addRoundedRect(square, 6, 6);
        painter.fillPath(rounded, SharedLook::primaryAt(palette(), 0.075));
    }
    QFont font = this->font();
    font.setPixelSize(qRound(services_.settings->fontSize()));
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(square, Qt::AlignCenter, item_->displayTitle().value_or(QString()));
}

void SingleCharButton::mousePressEvent(QMouseEvent* event)
{
    // Accepting the left press brings the matching release here; other buttons are ignored and go
    // on to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void SingleCharButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the button cancels the click, and an empty onSelect is skipped.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && actions_.onSelect)
        actions_.onSelect();
}
