/*
 * Turns a row view's events and the pointer's position into menu openings and leave reports. An
 * event filter on the view catches context menu, show and hide events, while a timer runs
 * checkPointer as long as the view is both visible and hovered. The hover state is set from
 * outside through setIsHovering; the poll itself only reports a leave. One menu pointer is shared
 * by all instances, so activeMenu finds the open menu whichever row opened it.
 */
#include "Panel/Rows/RowEventCatcher.h"

#include "Panel/Rows/LabelEditState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

namespace {

QPointer<QMenu>& openMenu()
{
    static QPointer<QMenu> menu;
    return menu;
}

} // namespace

RowEventCatcher::RowEventCatcher(QWidget* view, LabelEditState& labelEdits)
    : QObject(view)
    , view_(view)
    , labelEdits_(labelEdits)
{
    poll_.setInterval(pollInterval);
    connect(&poll_, &QTimer::timeout, this, &RowEventCatcher::checkPointer);
    view->installEventFilter(this);
}

QMenu* RowEventCatcher::activeMenu()
{
    return openMenu();
}

void RowEventCatcher::setFrameState(const std::shared_ptr<FrameState>& state)
{
    frameState_ = state;
    if (!frameState_)
        return;
    // The state is shared and can outlive this object, so the function holds a guarded pointer and
    // gives nullopt once the catcher is gone.
    QPointer<RowEventCatcher> self(this);
    frameState_->getWindowFrame = [self]() -> std::optional<QRectF> { return self ? self->screenFrame() : std::nullopt; };
}

std::optional<QRectF> RowEventCatcher::screenFrame() const
{
    if (!view_ || !view_->isVisible() || !view_->window()->isVisible())
        return std::nullopt;
    return QRectF(view_->mapToGlobal(QPoint(0, 0)), view_->size());
}

void RowEventCatcher::setIsHovering(bool hovering)
{
    if (hovering == isHovering_)
        return;
    isHovering_ = hovering;
    updateTracking();
}

void RowEventCatcher::updateTracking()
{
    const bool inWindow = view_ && view_->isVisible();
    if (inWindow && isHovering_) {
        // Starting a running QTimer restarts its interval, so an active one is left alone.
        if (!poll_.isActive())
            poll_.start();
    } else {
        poll_.stop();
    }
}

void RowEventCatcher::checkPointer()
{
    if (!view_ || !isHovering_ || !view_->isVisible())
        return;
    const QPoint local = view_->mapFromGlobal(QCursor::pos());
    // For a 200 by 40 view, local x from -15 to 214 still counts as inside. Outside it, the report
    // repeats on each tick until hovering is set to false.
    const QRect grown = view_->rect().adjusted(-leaveMargin, -leaveMargin, leaveMargin, leaveMargin);
    if (!grown.contains(local) && onMouseLeave_)
        onMouseLeave_();
}

bool RowEventCatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_)
        return false;
    switch (event->type()) {
    case QEvent::ContextMenu:
        showContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    case QEvent::Show:
    case QEvent::Hide:
        updateTracking();
        return false;
    default:
        return false;
    }
}

void RowEventCatcher::showContextMenu(const QPoint& globalPos)
{
    if (labelEdits_.isEditing() || !menuBuilder_ || !view_)
        return;
    // Editing ends while the menu is open; the field gets the keyboard back after.
    QPointer<QLineEdit> field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // Only a field in the row's own window gets the keyboard back.
    if (field && field->window() != view_->window())
        field = nullptr;
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();

    QMenu* menu = menuBuilder_();
    if (!menu)
        return;
    // The field is the connection's context, so deleting it while the menu is open drops the call.
    if (field)
        connect(menu, &QMenu::aboutToHide, field, [field, &state = labelEdits_] {
            // After the chosen entry has run: an entry that starts a label edit keeps the keyboard.
            QTimer::singleShot(0, field, [field, &state] {
                if (field && !state.isEditing() && !state.isEditPending())
                    field->setFocus(Qt::OtherFocusReason);
            });
        });
    popUp(menu, globalPos);
}

void RowEventCatcher::popUp(QMenu* menu, const QPoint& globalPos)
{
    // The menu belongs to no item view: a copy arriving while it is open
    // rebuilds the column and drops the view, never the menu, and the menu's
    // entries find their item through the column when chosen.
    menu->setParent(nullptr, menu->windowFlags());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    openMenu() = menu;
    connect(menu, &QMenu::aboutToHide, menu, [menu] {
        // Another menu may have taken the slot before this one hides; that newer entry must stay.
        if (openMenu() == menu)
            openMenu() = nullptr;
    });
    menu->popup(globalPos);
}
