/*
 * Turns a left-button press and move on a panel row into a drag of that item. An application-wide
 * event filter arms an item on press, starts the drag once the pointer has moved far enough and
 * disarms it on release. The drag session blocks until the drop, and then the shared drag state is
 * reset, temporary files are scheduled for removal and the end hook runs. A drop accepted outside
 * the panel over certain windows is followed by a paste. The hooks are optional and tested before
 * use.
 */
#include "Panel/State/Drag/ItemDragCoordinator.h"

#include "Model/ClipboardItem.h"
#include "Panel/State/Drag/DragTemporaryFiles.h"
#include "Panel/State/Drag/ItemDragState.h"
#include "Panel/State/Paste/ItemPasteboardWriters.h"
#include "Panel/State/Paste/PasteService.h"
#include "Platform/Desktop/ActiveWindow.h"
#include "Platform/Desktop/WindowList.h"

#include <QCursor>
#include <QDrag>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QTimer>

#include <cmath>

namespace {

// The design tool's desktop application by its window class: it takes a
// paste where it ignores a drop of text.
constexpr QLatin1StringView pasteOnDropWindowClasses[] = {
    QLatin1StringView("com.figma.Desktop"),
    QLatin1StringView("figma-linux"),
    QLatin1StringView("figma"),
};

// Either name may match, ignoring case, but only as a whole: a longer name that merely starts with
// a listed one does not count.
bool pastesOnDrop(const ActiveWindow::Info& window)
{
    for (QLatin1StringView name : pasteOnDropWindowClasses) {
        if (window.className.compare(name, Qt::CaseInsensitive) == 0
            || window.instanceName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// How often the pointer is followed while a drag runs (one frame).
constexpr std::chrono::milliseconds moveReportInterval{16};

} // namespace

ItemDragCoordinator::ItemDragCoordinator(
    DragTemporaryFiles& dragFiles, ItemDragState& state, PasteService& paste, WindowList& windows, QObject* parent)
    : QObject(parent)
    , dragFiles_(dragFiles)
    , state_(state)
    , paste_(paste)
    , windows_(windows)
{
}

void ItemDragCoordinator::installMonitors()
{
    if (monitorsInstalled_)
        return;
    monitorsInstalled_ = true;
    // A filter on the application object sees the events of all objects in the main thread, which
    // is why eventFilter returns early for nearly everything.
    qApp->installEventFilter(this);
}

bool ItemDragCoordinator::eventFilter(QObject* watched, QEvent* event)
{
    // A widget's mouse events pass its window first; taking them there sees
    // each event once.
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window)
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // The cast is valid only because the test above let nothing but mouse events through.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
        handleMouseDown(window, mouse->position());
    else if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton))
        return handleMouseDragged(window, mouse->position());
    else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
        handleMouseUp();
    // Presses and releases are passed on, so clicks keep working; only the move that started a
    // drag is swallowed.
    return false;
}

void ItemDragCoordinator::handleMouseDown(QWindow* window, const QPointF& windowPoint)
{
    // Cleared before the checks, so a press that is blocked or misses the rows cannot leave an
    // earlier item armed.
    pendingItemID_.reset();
    if (hooks_.isInteractionBlocked && hooks_.isInteractionBlocked())
        return;
    if (!window || window != panelWindow_ || !hooks_.hitTest)
        return;
    const auto item = hooks_.hitTest(windowPoint);
    if (!item)
        return;
    pendingItemID_ = *item;
    downLocationInWindow_ = windowPoint;
    downWindow_ = window;
}

bool ItemDragCoordinator::handleMouseDragged(QWindow* window, const QPointF& windowPoint)
{
    // The isDragging test stops a second drag from starting on moves delivered while the first
    // one's session is still running.
    if (!pendingItemID_ || !downWindow_ || window != downWindow_ || state_.isDragging())
        return false;
    const QPointF moved = windowPoint - downLocationInWindow_;
    // Straight-line distance from the press: 3 to the right and 4 down counts as 5. A move of
    // exactly the threshold is still a click.
    if (std::hypot(moved.x(), moved.y()) <= dragThreshold)
        return false;
    const QUuid id = *pendingItemID_;
    pendingItemID_.reset(); // one press starts at most one drag
    // Fetched only now, as the item may have gone since the press. The shared pointer keeps it
    // alive while beginDrag, which holds just a reference, blocks.
    const std::shared_ptr<ClipboardItem> item = hooks_.fetchItem ? hooks_.fetchItem(id) : nullptr;
    if (!item)
        return false;
    return beginDrag(*item);
}

void ItemDragCoordinator::handleMouseUp()
{
    pendingItemID_.reset();
}

bool ItemDragCoordinator::beginDrag(const ClipboardItem& item)
{
    // Without data nothing has been changed yet, so the move goes on to the widget as usual.
    ItemPasteboardWriters::DragWriters writers = ItemPasteboardWriters::dragPasteboardWriters(item, dragFiles_);
    if (!writers.mimeData)
        return false;
    // Drawn before the dragging state and the hooks can alter how the row looks.
    const QImage picture = makeDragImage(item);
    activeTemporaryFiles_ = writers.temporaryFiles;
    activeItemID_ = item.id();

    state_.setLastDropWasInsidePanel(false);
    state_.setDraggingItemID(item.id());
    if (hooks_.prepareRowsForDrag)
        hooks_.prepareRowsForDrag();
    if (hooks_.prepareForItemDrag)
        hooks_.prepareForItemDrag();

    // Returns only when the drag is over, so dragEnded can follow directly. A set runSession_
    // takes the place of the real QDrag.
    const Outcome outcome =
        runSession_ ? runSession_(std::move(writers.mimeData), picture) : runQDrag(std::move(writers.mimeData), picture);
    dragEnded(outcome);
    return true;
}

ItemDragCoordinator::Outcome ItemDragCoordinator::runQDrag(std::unique_ptr<QMimeData> data, const QImage& picture)
{
    // On the heap and left to Qt: the receiver may ask for the data after
    // exec() has returned, and the X11 drag keeps the QDrag until then.
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data, hence the release.
    drag->setMimeData(data.release());
    const QPixmap pixmap = QPixmap::fromImage(picture);
    drag->setPixmap(pixmap);
    // The hot spot is in device-independent units: a picture of 600 by 80 pixels at ratio 2
    // measures 300 by 40 and is held at 150, 20.
    drag->setHotSpot(
        QPoint(int(pixmap.deviceIndependentSize().width() / 2), int(pixmap.deviceIndependentSize().height() / 2)));
    // Fires from the event loop inside exec and stops when this function returns.
    QTimer follow;
    connect(&follow, &QTimer::timeout, this, [this] {
        if (hooks_.itemDragMoved)
            hooks_.itemDragMoved(QCursor::pos());
    });
    follow.start(moveReportInterval);
    // Moves within the program (pin reordering), copies to other programs.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    return {action, QCursor::pos()};
}

// The panel has no frame: its geometry is what shows (its frame geometry
// rests on margins read from the window manager, wrong while it maps).
bool ItemDragCoordinator::isOverVisiblePanel(const QPoint& screenPoint) const
{
    // A panel that is still mapped but faded to visibleOpacity or less does not count as under the
    // pointer.
    return panelWindow_ && panelWindow_->isVisible() && panelWindow_->opacity() > visibleOpacity
        && panelWindow_->geometry().contains(screenPoint);
}

void ItemDragCoordinator::dragEnded(const Outcome& outcome)
{
    // Set before the dragging id is cleared, so code reacting to the end of the drag can already
    // tell where the drop landed.
    state_.setLastDropWasInsidePanel(isOverVisiblePanel(outcome.endPoint));
    state_.setDraggingItemID(QUuid());
    // Removed after a delay, since the receiver may still be reading the files when the drop
    // returns.
    dragFiles_.scheduleCleanup(activeTemporaryFiles_);
    activeTemporaryFiles_.clear();
    // The members are emptied before the end hook runs, so the hook finds no trace of this drag;
    // the copy serves the step after it.
    const QUuid id = activeItemID_;
    activeItemID_ = QUuid();
    if (hooks_.itemDragEnded)
        hooks_.itemDragEnded();
    if (outcome.action != Qt::IgnoreAction && !id.isNull())
        handleDropOutsidePanel(outcome.endPoint, id);
}

void ItemDragCoordinator::handleDropOutsidePanel(const QPoint& screenPoint, const QUuid& id)
{
    if (isOverVisiblePanel(screenPoint))
        return;
    const auto window = windows_.windowAt(screenPoint);
    if (!window || !pastesOnDrop(*window))
        return;
    // Looked up again because the item may have been deleted during the drag.
    const std::shared_ptr<ClipboardItem> item = hooks_.fetchItem ? hooks_.fetchItem(id) : nullptr;
    // Files and media rely on the drop alone and are not pasted.
    if (!item || item->type() == ClipboardItemType::file || item->type() == ClipboardItemType::media)
        return;
    // The keystroke goes only to the window the drop landed on, once it is active.
    paste_.pasteItem(*item, window, false, PasteService::dropPasteDelay);
}

QImage ItemDragCoordinator::makeDragImage(const ClipboardItem& item) const
{
    int width = fallbackPictureWidth;
    if (hooks_.itemFrameInWindow)
        if (const auto frame = hooks_.itemFrameInWindow(item.id()))
            width = int(frame->width());
    QImage picture = hooks_.renderRow ? hooks_.renderRow(item, width) : QImage();
    const QSizeF size = picture.deviceIndependentSize();
    // A missing hook gives a null image, and a picture of one unit or less in either direction
    // counts as a failed rendering too; both fall back to the pill.
    if (picture.isNull() || size.width() <= 1 || size.height() <= 1)
        return makePillImage();
    return picture;
}

QImage ItemDragCoordinator::makePillImage()
{
    QImage pill(pillSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this the area outside the rounded corners
    // would show garbage.
    pill.fill(Qt::transparent);
    QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    accent.setAlphaF(0.35f);
    QPainter painter(&pill);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(pillSize)), 8, 8);
    painter.fillPath(path, accent);
    return pill;
}
