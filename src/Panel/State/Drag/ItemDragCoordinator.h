#pragma once

#include <QImage>
#include <QList>
#include <QMimeData>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <QUuid>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

class ClipboardItem;
class DragTemporaryFiles;
class ItemDragState;
class PasteService;
class WindowList;

// Drags history items out of the panel. It watches the left mouse button in
// the panel window; a press on an item followed by a move of more than 4
// pixels starts a drag that carries the item's MIME forms and a picture of
// its row. It tells the shell when the drag starts, moves and ends, records
// in ItemDragState where the drop ended, schedules the removal of the drag
// files, and follows a drop of text onto the design tool's desktop
// application with a paste into that window. Main thread only.
class ItemDragCoordinator : public QObject {
    Q_OBJECT
public:
    static constexpr double dragThreshold = 4.0;
    static constexpr int fallbackPictureWidth = 240;
    static constexpr QSize pillSize{120, 28};
    static constexpr double visibleOpacity = 0.01;

    // What the coordinator asks of the panel and the shell; each may be left
    // empty until its owner exists.
    struct Hooks {
        // The item under a point of the panel window (the hover markers).
        std::function<std::optional<QUuid>(const QPointF& windowPoint)> hitTest;
        // The item's row frame in window coordinates (the hover markers).
        std::function<std::optional<QRectF>(const QUuid& id)> itemFrameInWindow;
        // A label being edited or a row's swipe actions open: no drag.
        std::function<bool()> isInteractionBlocked;
        // The stored item, or nullptr when it is gone.
        std::function<std::shared_ptr<ClipboardItem>(const QUuid& id)> fetchItem;
        // The item's row drawn width pixels wide, as the drag picture.
        std::function<QImage(const ClipboardItem& item, int width)> renderRow;
        // Hides the hover preview and closes an open swipe row.
        std::function<void()> prepareRowsForDrag;
        // The shell: the drag starts, moves (screen point), ended.
        std::function<void()> prepareForItemDrag;
        std::function<void(const QPoint& screenPoint)> itemDragMoved;
        std::function<void()> itemDragEnded;
    };

    // How a drag ended: the drop's action (IgnoreAction when cancelled) and
    // the pointer's screen position then.
    struct Outcome {
        Qt::DropAction action = Qt::IgnoreAction;
        QPoint endPoint;
    };
    // Runs one drag to its end. The default runs a QDrag.
    using SessionRunner = std::function<Outcome(std::unique_ptr<QMimeData> data, const QImage& picture)>;

    // Writes the drag files into dragFiles and the drag into state; a drop
    // on the design tool (found in windows) is pasted through paste.
    ItemDragCoordinator(DragTemporaryFiles& dragFiles, ItemDragState& state, PasteService& paste, WindowList& windows,
        QObject* parent = nullptr);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    void setPanelWindow(QWindow* window) { panelWindow_ = window; }
    void setSessionRunner(SessionRunner runner) { runSession_ = std::move(runner); }
    // Starts watching the mouse buttons (once; later calls do nothing).
    void installMonitors();

    void handleMouseDown(QWindow* window, const QPointF& windowPoint);
    // True when a drag was started (the event is then consumed).
    bool handleMouseDragged(QWindow* window, const QPointF& windowPoint);
    void handleMouseUp();

    // Whether a drop at the point lands on the shown panel.
    bool isOverVisiblePanel(const QPoint& screenPoint) const;
    // The picture of an item's row for its drag (the pill when none).
    QImage makeDragImage(const ClipboardItem& item) const;
    static QImage makePillImage();

    std::optional<QUuid> pendingItemID() const { return pendingItemID_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool beginDrag(const ClipboardItem& item);
    void dragEnded(const Outcome& outcome);
    void handleDropOutsidePanel(const QPoint& screenPoint, const QUuid& id);
    Outcome runQDrag(std::unique_ptr<QMimeData> data, const QImage& picture);

    DragTemporaryFiles& dragFiles_;
    ItemDragState& state_;
    PasteService& paste_;
    WindowList& windows_;
    Hooks hooks_;
    SessionRunner runSession_;
    QPointer<QWindow> panelWindow_;
    bool monitorsInstalled_ = false;
    std::optional<QUuid> pendingItemID_;
    QPointF downLocationInWindow_;
    QPointer<QWindow> downWindow_;
    QList<QUrl> activeTemporaryFiles_;
    QUuid activeItemID_;
};
