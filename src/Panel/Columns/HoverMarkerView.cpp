#include "Panel/Columns/HoverMarkerView.h"

#include "Panel/State/Pointer/HoverMarkerStore.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPropertyAnimation>
#include <QScrollBar>

#include <algorithm>

namespace {
// The scroll area whose viewport holds widget, if any.
QAbstractScrollArea* enclosingScrollArea(const QWidget* widget)
{
    for (const QWidget* w = widget; w && w->parentWidget(); w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if (area && area->viewport() == w)
            return area;
    }
    return nullptr;
}

// The least scroll that brings [start, start + length) into [0, visible):
// a span longer than the visible part shows its start.
int scrollDelta(int start, int length, int visible)
{
    if (start < 0)
        return start;
    if (start + length > visible)
        return std::min(start + length - visible, start);
    return 0;
}

void scrollBy(QScrollBar* bar, int delta, bool animated)
{
    if (delta == 0)
        return;
    const int target = std::clamp(bar->value() + delta, bar->minimum(), bar->maximum());
    // A newer reveal replaces one still running.
    for (auto* running : bar->findChildren<QPropertyAnimation*>(QStringLiteral("revealAnimation")))
        running->stop();
    if (!animated) {
        bar->setValue(target);
        return;
    }
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setObjectName(QStringLiteral("revealAnimation"));
    animation->setDuration(int(HoverMarkerView::revealDuration.count()));
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
} // namespace

HoverMarkerView::HoverMarkerView(
    HoverMarkerStore& store, int columnIndex, int itemIndex, const QUuid& itemID, bool isGrid, QWidget* row)
    : QWidget(row)
    , store_(store)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    followRow();
    store_.registerMarker(this, columnIndex, itemIndex, itemID, isGrid);
}

void HoverMarkerView::followRow()
{
    // At the row's origin and of no size of its own: it answers for the row's
    // whole area (covered()), and a widget with no area is left out when its
    // row paints, moves or is shown.
    if (parentWidget())
        setGeometry(0, 0, 0, 0);
}

QSize HoverMarkerView::covered() const
{
    return parentWidget() ? parentWidget()->size() : size();
}

bool HoverMarkerView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        followRow();
    return QWidget::event(event);
}

void HoverMarkerView::setItem(int columnIndex, int itemIndex, const QUuid& itemID, bool isGrid)
{
    store_.registerMarker(this, columnIndex, itemIndex, itemID, isGrid);
}

void HoverMarkerView::release()
{
    store_.unregisterMarker(this);
}

QObject* HoverMarkerView::markerWindow() const
{
    // A widget without a parent is its own window: for a marker that means detached.
    return parentWidget() ? window() : nullptr;
}

QRectF HoverMarkerView::rectInWindow() const
{
    return QRectF(mapTo(window(), QPoint(0, 0)), covered());
}

std::optional<QRectF> HoverMarkerView::windowContentFrame() const
{
    return QRectF(window()->rect());
}

bool HoverMarkerView::isHiddenOrHasHiddenAncestor() const
{
    return !isVisibleTo(window());
}

std::optional<QRectF> HoverMarkerView::scrollClipRectInWindow() const
{
    const QAbstractScrollArea* area = enclosingScrollArea(this);
    if (!area)
        return std::nullopt;
    const QWidget* viewport = area->viewport();
    return QRectF(viewport->mapTo(window(), QPoint(0, 0)), viewport->size());
}

QRectF HoverMarkerView::windowRectToScreen(const QRectF& rect) const
{
    return QRectF(window()->mapToGlobal(rect.topLeft()), rect.size());
}

void HoverMarkerView::scrollToVisible(bool animated)
{
    QAbstractScrollArea* area = enclosingScrollArea(this);
    if (!area)
        return;
    const QRect inViewport(mapTo(area->viewport(), QPoint(0, 0)), covered());
    const QSize visible = area->viewport()->size();
    scrollBy(area->verticalScrollBar(), scrollDelta(inViewport.top(), inViewport.height(), visible.height()), animated);
    scrollBy(area->horizontalScrollBar(), scrollDelta(inViewport.left(), inViewport.width(), visible.width()), animated);
}
