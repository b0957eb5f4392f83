/*
 * Supplies the drag coordinator with callbacks that answer for one panel view. attach makes this
 * view the current one; the destructor withdraws the callbacks only if no other view has attached
 * since. During a drag the item is fetched first and kept in fetched_, because drawing its picture
 * relies on that same object. The panel's host is looked up on each call, so it may appear later
 * or be absent.
 */
#include "Panel/Views/PanelItemDragHooks.h"

#include "Panel/State/PanelHost.h"
#include "Panel/Rows/PreviewPresenter.h"
#include "Model/ClipboardItem.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/LabelEditState.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Panel/State/Pointer/HoverMarkerStore.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Panel/State/PanelController.h"
#include "Platform/Store/ModelContext.h"

#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace {

// The view whose hooks the coordinator holds now: a view going away only
// detaches the coordinator from itself, never from a newer view.
PanelItemDragHooks* attachedHooks = nullptr;

} // namespace

// services.dragCoordinator must not be null. The coordinator, like the markers and the context, is
// held by reference and must outlive this object.
PanelItemDragHooks::PanelItemDragHooks(QWidget& view, HoverMarkerStore& markers, ModelContext& context,
    PanelController& controller, const PanelServices& services, const RowServices& rows, std::function<PanelHost*()> host)
    : QObject(&view)
    , view_(&view)
    , markers_(markers)
    , context_(context)
    , controller_(&controller)
    , rows_(rows)
    , coordinator_(*services.dragCoordinator)
    , host_(std::move(host))
{
}

PanelItemDragHooks::~PanelItemDragHooks()
{
    if (attachedHooks != this)
        return;
    attachedHooks = nullptr;
    // The hooks capture this object, so they must be gone before it is.
    coordinator_.setHooks({});
    coordinator_.setPanelWindow(nullptr);
}

void PanelItemDragHooks::attach()
{
    attachedHooks = this;
    // The window handle is null until the native window exists, so attach belongs after its
    // creation.
    coordinator_.setPanelWindow(view_ ? view_->window()->windowHandle() : nullptr);
    coordinator_.setHooks(makeHooks());
    coordinator_.installMonitors();
}

bool PanelItemDragHooks::pressReachesView(const QPointF& windowPoint) const
{
    QWidget* window = view_->window();
    QWidget* target = window->childAt(windowPoint.toPoint());
    // childAt returns null where no child lies under the point; the press then goes to the window
    // itself, which counts only if the view is that window.
    return target ? (target == view_ || view_->isAncestorOf(target)) : window == view_;
}

ItemDragCoordinator::Hooks PanelItemDragHooks::makeHooks()
{
    ItemDragCoordinator::Hooks hooks;
    hooks.hitTest = [this](const QPointF& point) -> std::optional<QUuid> {
        // The coordinator sees the press before any widget: one that lands on
        // a control of the window lying over a row (a resize edge or corner)
        // belongs to that control, not to the row beneath.
        if (!view_ || !pressReachesView(point))
            return std::nullopt;
        const auto hit = markers_.hitTest(point);
        return hit ? std::optional(hit->itemID) : std::nullopt;
    };
    hooks.itemFrameInWindow = [this](const QUuid& id) { return markers_.itemFrameInWindow(id); };
    // No drag starts while a label is being edited or a row is swiped open.
    hooks.isInteractionBlocked = [this] { return rows_.labelEdits->isEditing() || rows_.swipes->openItemId().has_value(); };
    hooks.fetchItem = [this](const QUuid& id) -> std::shared_ptr<ClipboardItem> {
        FetchDescriptor byId;
        byId.predicate = Predicate::equal(ClipboardItem::Key::id, id);
        byId.limit = 1;
        const auto found = context_.fetch<ClipboardItem>(byId);
        // A failed or empty fetch also clears the previous item, so no picture can be drawn from
        // an old one.
        fetched_ = found && !found->empty() ? found->front() : nullptr;
        return fetched_;
    };
    // Depends on fetchItem having run just before: the check compares object addresses, so an
    // equal item in another object gets a null image.
    hooks.renderRow = [this](const ClipboardItem& item, int width) {
        // The row keeps its item shared: the one just fetched for this drag.
        if (!view_ || !fetched_ || fetched_.get() != &item)
            return QImage();
        return renderRow(fetched_, width, view_->palette(), controller_, rows_, view_->devicePixelRatioF());
    };
    hooks.prepareRowsForDrag = [swipes = rows_.swipes] {
        PreviewPresenter::current().hide(false);
        swipes->closeOpenRow();
        swipes->setActiveItemId(std::nullopt);
    };
    // The host may be null here and in the two hooks below; the shell is then simply not told.
    hooks.prepareForItemDrag = [this] {
        if (PanelHost* host = host_())
            host->prepareForItemDrag();
    };
    hooks.itemDragMoved = [this](const QPoint& screenPoint) {
        if (PanelHost* host = host_())
            host->itemDragMoved(screenPoint);
    };
    hooks.itemDragEnded = [this] {
        rows_.swipes->setActiveItemId(std::nullopt);
        if (PanelHost* host = host_())
            host->itemDragEnded();
    };
    return hooks;
}

// Builds a temporary row off screen, sizes it and paints it into an image, so the row in the list
// is not touched.
QImage PanelItemDragHooks::renderRow(const std::shared_ptr<ClipboardItem>& item, int width, const QPalette& palette,
    PanelController* controller, const RowServices& rows, qreal devicePixelRatio)
{
    ClipboardItemRow::Options options;
    options.isSnapshot = true;
    options.panelController = controller;
    // Takes only a thumbnail that is already in the cache.
    options.cachedLinkThumbnail =
        rows.images->cached(ImageCacheService::imageKey(ImageCacheService::linkThumbnailPrefix, item->id()));
    ClipboardItemRow row(rows, item, options, {});
    // The temporary row is not part of the panel's widget tree and would not inherit its palette.
    row.setPalette(palette);
    row.resize(width, row.heightForWidth(width));
    // Allocated in device pixels: a 300 x 40 row at ratio 1.5 needs 450 x 60. With the ratio set
    // on the image, painting still uses the row's own coordinates.
    QImage picture(row.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds undefined pixels, so it has to be cleared before painting.
    picture.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves out the window background, which would
    // otherwise cover the transparent ground.
    row.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}
