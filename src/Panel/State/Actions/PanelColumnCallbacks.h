#pragma once

#include "Panel/State/Items/ClipboardItemList.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class ClipboardPanelViewState;
class Clock;
class HoverMarkerStore;

// What the panel does when one of its columns scrolls, asks to clear the
// selection, clears itself or opens or closes its pinned section. Main
// thread only.
class PanelColumnCallbacks : public QObject {
    Q_OBJECT
public:
    // How long rows sliding under a still pointer are not hovered after a
    // pinned section opened or closed.
    static constexpr std::chrono::milliseconds hoverPause{300};

    struct Hooks {
        // The pointer now, in the coordinates of a window of the markers;
        // absent when it is not known.
        std::function<std::optional<QPointF>(QObject* window)> pointerInWindow;
        // The columns take the changed pinned sections.
        std::function<void()> relayout;
        std::function<void(const QString& title, const ClipboardItemList& items)> clearColumn;
    };

    PanelColumnCallbacks(
        ClipboardPanelViewState& view, Clock& clock, HoverMarkerStore& markers, Hooks hooks, QObject* parent = nullptr);

    // Pointer moves are ignored for a moment, and the hover is checked again
    // once the scroll has been applied.
    void handleColumnScroll();
    // The row under a still pointer may have changed: another row (or none)
    // clears the hover selection; a keyboard selection stays.
    void resyncHoverAfterScroll();
    // Only where one column is shown alone (tabs, compact form).
    void clearSingleColumnSelection();
    // Clears the column as shown now; the captured items stand in when the
    // column is no longer shown.
    void clearShownColumn(const QString& title, const ClipboardItemList& captured);
    // Records the user's choice, except during a search (where every pinned
    // section counts as open).
    void setPinnedExpanded(const QString& title, bool expanded);

private:
    ClipboardPanelViewState& view_;
    Clock& clock_;
    HoverMarkerStore& markers_;
    Hooks hooks_;
};
