#include "Panel/Views/DraggableOverlay.h"

#include "Panel/State/Pointer/DraggableOverlayRules.h"
#include "Platform/Desktop/WindowHints.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cmath>

DraggableOverlay::DraggableOverlay(WindowHints& hints, QWidget* parent)
    : QWidget(parent)
    , hints_(hints)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // It paints nothing: left out of every repaint, where Qt would send it
    // a paint event for each damage of the search bar.
    setUpdatesEnabled(false);
    updatePassThrough();
}

void DraggableOverlay::setShowClearButton(bool show)
{
    showClearButton_ = show;
    updatePassThrough();
}

void DraggableOverlay::setIsPinned(bool pinned)
{
    isPinned_ = pinned;
    updatePassThrough();
}

void DraggableOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updatePassThrough();
}

void DraggableOverlay::updatePassThrough()
{
    // Clicks outside the mask reach the widgets beneath.
    const int trailing = int(std::ceil(draggableOverlayPassThroughWidth(isPinned_, showClearButton_)));
    const int covered = width() - trailing;
    // An empty mask would mean no mask at all: a fully covered overlay takes no clicks instead.
    setAttribute(Qt::WA_TransparentForMouseEvents, covered <= 0);
    if (covered > 0)
        setMask(QRegion(0, 0, covered, height()));
}

void DraggableOverlay::mousePressEvent(QMouseEvent* event)
{
    gesture_.press(event->scenePosition());
    event->accept();
}

void DraggableOverlay::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!gesture_.drag(event->scenePosition()))
        return;
    if (QWindow* handle = window()->windowHandle())
        hints_.startSystemMove(*handle);
}

void DraggableOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (gesture_.release())
        focusFieldUnder(event->position().toPoint());
}

void DraggableOverlay::focusFieldUnder(const QPoint& point)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    QLineEdit* field = findEditableTextField(parent, mapToParent(point));
    if (!field)
        return;
    window()->activateWindow();
    field->setFocus(Qt::MouseFocusReason);
    // On the next turn, after the focus change has placed its own selection.
    QTimer::singleShot(0, field, [field = QPointer<QLineEdit>(field), handler = caretPlacedHandler_] {
        if (!field)
            return;
        const QString text = field->text();
        field->setCursorPosition(int(caretPositionAtEnd(text, text.size())));
        field->deselect();
        if (handler)
            handler(field);
    });
}

QLineEdit* DraggableOverlay::findEditableTextField(QWidget* view, const QPoint& point)
{
    const QObjectList& children = view->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (!child || child->isWindow())
            continue;
        const QPoint inChild = child->mapFromParent(point);
        if (!child->rect().contains(inChild))
            continue;
        auto* field = qobject_cast<QLineEdit*>(child);
        if (field && !field->isReadOnly())
            return field;
        if (QLineEdit* found = findEditableTextField(child, inChild))
            return found;
    }
    return nullptr;
}
