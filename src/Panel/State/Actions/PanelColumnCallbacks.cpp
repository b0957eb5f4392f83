/*
 * Reacts to column events by changing the shared view state and calling the hooks the owner
 * supplied. A scroll is handled in two steps: the time is stamped at once, and the hover is
 * compared with the row under the pointer on a later turn of the event loop. Opening or closing a
 * pinned section changes the stored set first, then pauses hovering, then asks for a new layout.
 */
#include "Panel/State/Actions/PanelColumnCallbacks.h"

#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Pointer/HoverMarkerStore.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Platform/Core/Clock.h"

#include <QPointer>
#include <QTimer>

PanelColumnCallbacks::PanelColumnCallbacks(
    ClipboardPanelViewState& view, Clock& clock, HoverMarkerStore& markers, Hooks hooks, QObject* parent)
    : QObject(parent)
    , view_(view)
    , clock_(clock)
    , markers_(markers)
    , hooks_(std::move(hooks))
{
}

void PanelColumnCallbacks::handleColumnScroll()
{
    view_.selectionState().setLastScrollWipeTime(clock_.uptime());
    // A zero delay runs the check after control returns to the event loop; with this as context it
    // is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, &PanelColumnCallbacks::resyncHoverAfterScroll);
}

void PanelColumnCallbacks::resyncHoverAfterScroll()
{
    PanelSelectionState& selection = view_.selectionState();
    if (selection.isKeyboardNavigating())
        return;
    // Without a hovered row there is nothing to correct, and without a known pointer position
    // below the selection is left as it is.
    const std::optional<QUuid> hovered = selection.hoveredItemID();
    if (!hovered)
        return;
    QObject* window = markers_.hostWindow();
    if (!window || !hooks_.pointerInWindow)
        return;
    const std::optional<QPointF> pointer = hooks_.pointerInWindow(window);
    if (!pointer)
        return;
    const auto hit = markers_.hitTest(*pointer);
    if (hit && hit->itemID == *hovered)
        return;
    selection.clearSelection();
    selection.setKeyboardNavigating(false);
}

void PanelColumnCallbacks::clearSingleColumnSelection()
{
    if (!view_.isInTabMode() && !view_.isInCompact())
        return;
    view_.selectionState().clearSelection();
    view_.selectionState().setKeyboardNavigating(false);
}

void PanelColumnCallbacks::clearShownColumn(const QString& title, const ClipboardItemList& captured)
{
    if (!hooks_.clearColumn)
        return;
    for (const CategoryEntry& entry : view_.cachedCategories().visible) {
        if (entry.title == title) {
            // A copy, so the list stays whole even if the hook leads to the cached categories
            // being replaced.
            const ClipboardItemList items = entry.items;
            hooks_.clearColumn(title, items);
            return;
        }
    }
    // Reached only when no visible column has this title.
    hooks_.clearColumn(title, captured);
}

void PanelColumnCallbacks::setPinnedExpanded(const QString& title, bool expanded)
{
    if (!view_.searchState().text().isEmpty())
        return;
    QSet<QString> titles = view_.pinnedExpandedCategories();
    PanelSelectionState& selection = view_.selectionState();
    if (expanded) {
        titles.insert(title);
        view_.setPinnedExpandedCategories(titles);
    } else {
        titles.remove(title);
        view_.setPinnedExpandedCategories(titles);
        // A selected pinned row may just have been hidden.
        selection.clearSelection();
    }
    // Set before the relayout hook runs, so rows that move under the pointer are already covered
    // by the pause.
    selection.setSuppressHoverSelection(true);
    // Each change schedules its own reset; the first one due ends the pause.
    const QPointer<PanelSelectionState> target(&selection);
    // After changes at 0 ms and 200 ms the resets are due at 300 ms and 500 ms, and hovering
    // resumes at 300 ms. The guarded pointer turns a reset into nothing if the selection state is
    // gone by then.
    clock_.scheduleOnce(hoverPause, [target] {
        if (target)
            target->setSuppressHoverSelection(false);
    });
    if (hooks_.relayout)
        hooks_.relayout();
}
