#include "Panel/Columns/ColumnScrollBody.h"

#include "Model/AppSettings.h"
#include "Panel/Columns/HoverRefresh.h"
#include "Panel/Rows/HoverPreviewTrigger.h"
#include "Panel/State/Staging/BeforeWaitScheduler.h"
#include "Platform/Core/Clock.h"
#include "Platform/Desktop/Screens.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

// Grid parameters of the pinned section and the history, in both modes.
constexpr qreal listSingleCharacterWidth = 26;
constexpr qreal gridSingleCharacterWidth = 32;
constexpr qreal gridTileWidth = 56;
constexpr qreal gridSectionSpacing = 8;
constexpr qreal historyGridInset = -5;
constexpr int maxMeasurePasses = 3;

// Draws the insertion bar over the pinned section; takes no input.
class InsertionOverlay : public QWidget {
public:
    InsertionOverlay(const std::optional<QRectF>& bar, QWidget* parent)
        : QWidget(parent)
        , bar_(bar)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!bar_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(*bar_, palette().color(QPalette::WindowText));
    }

private:
    const std::optional<QRectF>& bar_;
};

// Whether one view can stand for both slots: rows do not stand for tiles,
// nor views of pins for others.
bool sameKind(const ColumnItemSlot& one, const ColumnItemSlot& other)
{
    return one.role == other.role && one.pinned == other.pinned;
}

// Drops the UpdateLater events posted for a widget and the widgets in it.
void dropLaterUpdates(QObject* widget)
{
    QCoreApplication::removePostedEvents(widget, QEvent::UpdateLater);
    // Only widgets have widgets in them: the other objects a view holds
    // (timers, transitions) need no walk.
    for (QObject* child : widget->children())
        if (child->isWidgetType())
            dropLaterUpdates(child);
}

// Qt paints a widget that was just shown in a later turn: it posts an
// UpdateLater for the widget and for each child shown with it. A view or
// section the layout shows or gives another item paints whole in the
// layout's own turn instead, so that the window paints a new content once;
// out of sight it paints nothing (where the layout moves it, it paints).
void paintInThisTurn(QWidget* widget)
{
    dropLaterUpdates(widget);
    if (widget->geometry().intersects(widget->parentWidget()->rect()))
        widget->update();
}

// Gives a widget its frame. One already there is left alone: setting even
// the same geometry has Qt work out again what the window's widgets cover
// before its next paint.
void place(QWidget* widget, const QRect& frame)
{
    if (widget->geometry() != frame)
        widget->setGeometry(frame);
}

// Moves a view far above the content, so that no scroll or resize brings it into view.
void moveOutOfSight(QWidget* view)
{
    constexpr int parkedDistance = 100000;
    view->move(view->x(), -parkedDistance - view->height());
}

void showInPlace(QWidget* widget, bool shown)
{
    if (!widget || widget->isVisibleTo(widget->parentWidget()) == shown)
        return;
    widget->setVisible(shown);
    if (shown)
        paintInThisTurn(widget);
}

QList<QUuid> idsOf(const std::vector<ColumnItemSlot>& entries)
{
    QList<QUuid> ids;
    ids.reserve(static_cast<qsizetype>(entries.size()));
    for (const ColumnItemSlot& slot : entries)
        ids.append(slot.id());
    return ids;
}

} // namespace

ColumnScrollBody::ColumnScrollBody(const PanelServices& services, QWidget* parent)
    : QAbstractScrollArea(parent)
    , clock_(*services.clock)
    , beforeWait_(*services.beforeWait)
    , gridGeoms_(*services.gridGeoms)
    , screens_(*services.screens)
    , overscroll_(clock_, [this](qreal) { emit scrollOffsetChanged(scrollOffset()); })
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
    pinnedClip_ = new QWidget(viewport());
    pinnedClip_->hide();
    pinnedClip_->installEventFilter(this);
    insertionOverlay_ = new InsertionOverlay(insertionBar_, pinnedClip_);
    motion_ = new HistoryMotion(
        *viewport(), [this] { return qreal(verticalScrollBar()->value()); }, [this] { relayout(); });
    // A new text size or code font changes every item's height, also of
    // items measured while the panel was hidden (their size changes reach no
    // one then). Queued: the item views take the change first.
    for (auto changed : {&AppSettings::fontSizeChanged, &AppSettings::codeFontFamilyChanged})
        connect(services.settings, changed, this, &ColumnScrollBody::measureAgain, Qt::QueuedConnection);
}

void ColumnScrollBody::measureAgain()
{
    heights_.forgetMeasurements();
    relayout();
}

ColumnScrollBody::~ColumnScrollBody()
{
    releaseClicks();
    if (laterTurn_)
        clock_.cancel(laterTurn_);
}

void ColumnScrollBody::setPinnedHeaderBar(QWidget* bar)
{
    pinnedHeaderBar_ = bar;
    if (bar)
        bar->setParent(viewport());
    relayout();
}

void ColumnScrollBody::setContent(Content content, bool animateHistory, std::optional<qreal> pinnedDisplayedHeight)
{
    if (!animateHistory && showsTheSameSlots(content)) {
        // A search that starts or ends over the same items moves no view;
        // the views it pooled go once it ended.
        content_.searching = content.searching;
        motion_->finish();
        emptyPoolAfterSearch();
        if (pinnedDisplayedHeight)
            setPinnedDisplayedHeight(*pinnedDisplayedHeight);
        return;
    }
    if (pinnedDisplayedHeight)
        pinnedDisplayedHeight_ = std::max<qreal>(0, *pinnedDisplayedHeight);
    const QList<QUuid> historyIds = idsOf(content.history);
    const std::optional<PointerAnchor> anchor = pointerAnchor(content, historyIds);
    HistoryMotion::Start start;
    if (animateHistory && isVisible() && content.grid == content_.grid)
        start = historyMotionStart(content);
    const Content old = std::exchange(content_, std::move(content));
    keepOrMakeFixedViews(old);
    heights_.setRows(historyIds);
    keepHistoryViews(old.searching || content_.searching);
    // Rows do not stand for tiles, nor tiles for rows.
    if (content_.grid != old.grid) {
        releaseFreeHistoryViews();
        emptyPool();
    }
    if (start.before.isEmpty())
        motion_->finish();
    else
        motion_->start(std::move(start));
    if (motion_->isVisible())
        paintInThisTurn(motion_);
    relayout();
    releaseFreeHistoryViews();
    emptyPoolAfterSearch();
    holdUnderPointer(anchor);
}

bool ColumnScrollBody::showsTheSameSlots(const Content& next) const
{
    const auto slotsOf = [](const Content& content) {
        return std::tie(content.grid, content.hasPinnedSection, content.leadingRows, content.pinnedSingleCharacters,
            content.pinnedRegular, content.history);
    };
    return slotsOf(next) == slotsOf(content_);
}

bool ColumnScrollBody::movesAnItemInSightDown(const Content& next, const QList<QUuid>& nextHistory) const
{
    // Only such an item is held under a resting pointer (holdUnderPointer).
    const auto movesDown = [](const QList<QUuid>& after, const QUuid& id, qsizetype was) {
        return was >= 0 && after.indexOf(id, was + 1) >= 0;
    };
    for (auto it = historyViews_.cbegin(); it != historyViews_.cend(); ++it) {
        if (it.value()->geometry().intersects(viewport()->rect())
            && movesDown(nextHistory, it.key(), heights_.rowOf(it.key())))
            return true;
    }
    const std::pair<const std::vector<ColumnItemSlot>*, const std::vector<ColumnItemSlot>*> fixedGroups[] = {
        {&content_.leadingRows, &next.leadingRows}, {&content_.pinnedSingleCharacters, &next.pinnedSingleCharacters},
        {&content_.pinnedRegular, &next.pinnedRegular}};
    for (const auto& [before, after] : fixedGroups) {
        const QList<QUuid> afterIds = idsOf(*after);
        for (std::size_t was = 0; was < before->size(); ++was) {
            if (movesDown(afterIds, (*before)[was].id(), static_cast<qsizetype>(was)))
                return true;
        }
    }
    return false;
}

std::optional<ColumnScrollBody::PointerAnchor> ColumnScrollBody::pointerAnchor(
    const Content& next, const QList<QUuid>& nextHistory) const
{
    // The display server is asked where the pointer is only for the column
    // the pointer came over, and only when the new content may have to hold
    // the item under it (each question waits for its answer).
    if (!isVisible() || !window()->isVisible() || !viewport()->underMouse() || !movesAnItemInSightDown(next, nextHistory))
        return std::nullopt;
    const QPoint point = viewport()->mapFromGlobal(screens_.pointer());
    if (!viewport()->rect().contains(point))
        return std::nullopt;
    const QUuid id = idAt(point);
    const std::optional<Place> place = id.isNull() ? std::nullopt : placeOf(id);
    const std::optional<QRectF> frame = place ? itemFrame(id) : std::nullopt;
    if (!frame)
        return std::nullopt;
    return PointerAnchor{id, *place, frame->top() - verticalScrollBar()->value(), point};
}

std::optional<ColumnScrollBody::Place> ColumnScrollBody::placeOf(const QUuid& id) const
{
    const std::vector<ColumnItemSlot>* groups[] = {
        &content_.leadingRows, &content_.pinnedSingleCharacters, &content_.pinnedRegular, &content_.history};
    for (int group = 0; group < 4; ++group) {
        const std::vector<ColumnItemSlot>& entries = *groups[group];
        const auto found =
            std::find_if(entries.begin(), entries.end(), [&](const ColumnItemSlot& slot) { return slot.id() == id; });
        if (found != entries.end())
            return Place{group, found - entries.begin()};
    }
    return std::nullopt;
}

void ColumnScrollBody::holdUnderPointer(const std::optional<PointerAnchor>& anchor)
{
    // New items arrive above a resting pointer without moving the item under
    // it: the body scrolls by what the item moved. Items that went (deleted,
    // searched away) or an item that changed its section (pinned) let things
    // move up under the pointer as usual.
    const std::optional<Place> place = anchor ? placeOf(anchor->id) : std::nullopt;
    if (!place || place->group != anchor->place.group || place->index <= anchor->place.index)
        return;
    const std::optional<QRectF> frame = itemFrame(anchor->id);
    if (!frame)
        return;
    QScrollBar* bar = verticalScrollBar();
    const int moved = static_cast<int>(std::round(frame->top() - bar->value() - anchor->top));
    if (moved != 0)
        bar->setValue(bar->value() + moved);
    // Where it could not stay (a grid reflows, the top was reached), the
    // click meant for it does nothing for a while. Its frame tells, not its
    // view, which may still be gliding to its place.
    const std::optional<QRectF> now = itemFrame(anchor->id);
    if (!now || !now->translated(0, -bar->value()).contains(anchor->point))
        holdClicks();
    HoverRefresh::refreshLater(this, clock_);
}

QUuid ColumnScrollBody::idAt(QPoint viewportPoint) const
{
    QWidget* view = viewAt(viewportPoint);
    if (!view)
        return {};
    for (auto it = historyViews_.cbegin(); it != historyViews_.cend(); ++it)
        if (it.value() == view)
            return it.key();
    const auto findIn = [view](const std::vector<ColumnItemSlot>& entries, const std::vector<QWidget*>& views,
                            std::size_t offset) -> QUuid {
        for (std::size_t i = 0; i < entries.size() && offset + i < views.size(); ++i)
            if (views[offset + i] == view)
                return entries[i].id();
        return {};
    };
    if (const QUuid id = findIn(content_.leadingRows, leadingViews_, 0); !id.isNull())
        return id;
    if (const QUuid id = findIn(content_.pinnedSingleCharacters, pinnedViews_, 0); !id.isNull())
        return id;
    return findIn(content_.pinnedRegular, pinnedViews_, content_.pinnedSingleCharacters.size());
}

void ColumnScrollBody::holdClicks()
{
    clicksHeldUntil_ = clock_.uptime() + HoverPreviewTrigger::hoverDelay;
    if (clickRelease_)
        clock_.cancel(clickRelease_);
    else
        qApp->installEventFilter(this);
    clickRelease_ = clock_.scheduleOnce(HoverPreviewTrigger::hoverDelay, [self = QPointer(this)] {
        if (self)
            self->releaseClicks();
    });
}

void ColumnScrollBody::releaseClicks()
{
    if (!clickRelease_)
        return;
    clock_.cancel(std::exchange(clickRelease_, 0));
    clicksHeldUntil_.reset();
    qApp->removeEventFilter(this);
}

HistoryMotion::Start ColumnScrollBody::historyMotionStart(const Content& next) const
{
    HistoryMotion::Start start;
    start.scaled = !next.grid;
    QSet<QUuid> staying;
    for (const ColumnItemSlot& slot : next.history)
        staying.insert(slot.id());
    const QRectF shown(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
    for (auto it = historyViews_.cbegin(); it != historyViews_.cend(); ++it) {
        const std::optional<QRectF> frame = historyFrame(heights_.rowOf(it.key()));
        if (!frame)
            continue;
        start.before.insert(it.key(), *frame);
        if (!staying.contains(it.key()) && frame->intersects(shown))
            start.leaving.insert(it.key(), it.value()->grab());
    }
    return start;
}

void ColumnScrollBody::keepHistoryViews(bool poolGone)
{
    // A view whose item stays, as a view of its kind, keeps standing for it,
    // also at another index: it follows its item once the layout finds the
    // item in range, so that a view whose item moves out of it is not bound
    // to its new place for nothing. One whose item left may stand for an
    // item that needs a view, else the one whose item a search took away
    // waits in the pool for it to come back.
    for (auto it = historyViews_.begin(); it != historyViews_.end();) {
        const qsizetype row = heights_.rowOf(it.key());
        const ColumnItemSlot* now = row >= 0 ? &content_.history[static_cast<std::size_t>(row)] : nullptr;
        if (now && sameKind(historySlots_.value(it.key()), *now)) {
            ++it;
            continue;
        }
        freeHistory_.push_back({it.value(), historySlots_.take(it.key()), !now && poolGone});
        it = historyViews_.erase(it);
    }
}

QWidget* ColumnScrollBody::keptFor(const ColumnItemSlot& slot, const QUuid& id, QWidget* view)
{
    const auto was = historySlots_.constFind(id);
    if (was == historySlots_.constEnd() || *was == slot)
        return view;
    if (follows(view, *was, slot)) {
        historySlots_.insert(id, slot);
        return view;
    }
    // The rebinder would not move it: another view stands for the item.
    freeHistory_.push_back({view, historySlots_.take(id), false, true});
    return nullptr;
}

bool ColumnScrollBody::follows(QWidget* view, const ColumnItemSlot& was, const ColumnItemSlot& now)
{
    if (was == now)
        return true;
    // Another pin state or kind of view needs another view.
    if (!sameKind(was, now) || !rebinder_ || !rebinder_(view, now))
        return false;
    addMarker(view, now);
    paintInThisTurn(view);
    return true;
}

void ColumnScrollBody::putInPool(std::deque<PooledView>& pool, QWidget* view, const ColumnItemSlot& slot)
{
    // A running motion may still show the views it drew: those go at once.
    if (motion_->isRunning()) {
        deleteView(view);
        return;
    }
    // Out of use its marker stands for nothing, until the view is taken back.
    releaseMarker(view);
    parkView(view);
    pool.push_back({view, slot});
    if (pool.size() > pooledViewCap) {
        retireView(pool.front().view);
        pool.pop_front();
    }
}

QWidget* ColumnScrollBody::takeFromPool(std::deque<PooledView>& pool, const ColumnItemSlot& slot)
{
    const auto found =
        std::find_if(pool.begin(), pool.end(), [&](const PooledView& pooled) { return pooled.slot.id() == slot.id(); });
    if (found == pool.end())
        return nullptr;
    const PooledView pooled = *found;
    pool.erase(found);
    if (pooled.slot == slot) {
        addMarker(pooled.view, slot);
    } else if (!follows(pooled.view, pooled.slot, slot)) {
        deleteView(pooled.view);
        return nullptr;
    }
    // A running motion may have hidden it.
    if (pooled.view->isHidden()) {
        pooled.view->show();
        paintInThisTurn(pooled.view);
    }
    if (useNotifier_)
        useNotifier_(pooled.view, true);
    return pooled.view;
}

void ColumnScrollBody::emptyPool()
{
    for (auto* pool : {&pool_, &pinnedPool_}) {
        for (const PooledView& pooled : *pool)
            deleteView(pooled.view);
        pool->clear();
    }
}

void ColumnScrollBody::deleteView(QWidget* view)
{
    markers_.remove(view);
    delete view;
}

void ColumnScrollBody::retireView(QWidget* view)
{
    if (!view)
        return;
    releaseMarker(view);
    parkView(view);
    retired_.push_back(view);
    if (!laterTurn_ && !inLaterTurn_)
        scheduleLaterTurn(true);
}

void ColumnScrollBody::parkView(QWidget* view)
{
    if (useNotifier_)
        useNotifier_(view, false);
    // A history view outside the viewport (in the margin above or below
    // the visible part) shows nothing where it stands already: only the
    // layout moves the viewport's views, and it places those in use.
    if (view->parentWidget() != viewport() || view->geometry().intersects(viewport()->rect()))
        moveOutOfSight(view);
}

void ColumnScrollBody::keepParkedViewsOutOfSight()
{
    const auto park = [this](QWidget* view) {
        if (view && view->geometry().intersects(viewport()->rect()))
            moveOutOfSight(view);
    };
    for (const PooledView& pooled : pool_)
        park(pooled.view);
    for (const QPointer<QWidget>& view : retired_)
        park(view);
}

void ColumnScrollBody::discardViews()
{
    for (auto* views : {&leadingViews_, &pinnedViews_}) {
        for (QWidget* view : *views)
            deleteView(view);
        views->clear();
    }
    dropHistoryViews();
    content_ = {};
}

void ColumnScrollBody::dropHistoryViews()
{
    for (QWidget* view : std::as_const(historyViews_))
        deleteView(view);
    historyViews_.clear();
    historySlots_.clear();
    emptyPool();
}

void ColumnScrollBody::releaseHistoryViews()
{
    dropHistoryViews();
    historyReleased_ = true;
}

void ColumnScrollBody::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (std::exchange(historyReleased_, false))
        relayout();
}

void ColumnScrollBody::setContentPadding(qreal padding)
{
    if (padding_ == padding)
        return;
    padding_ = padding;
    relayout();
}

void ColumnScrollBody::setPinnedDisplayedHeight(qreal height)
{
    height = std::max<qreal>(0, height);
    if (pinnedDisplayedHeight_ == height)
        return;
    pinnedDisplayedHeight_ = height;
    relayout();
}

qreal ColumnScrollBody::innerWidth() const
{
    return std::max<qreal>(0, viewport()->width() - 2 * padding_);
}

qreal ColumnScrollBody::measure(QWidget* view, qreal width) const
{
    const int w = static_cast<int>(std::floor(width));
    if (view->hasHeightForWidth())
        return view->heightForWidth(w);
    return view->sizeHint().height();
}

QWidget* ColumnScrollBody::makeView(const ColumnItemSlot& slot, QWidget* parent)
{
    QWidget* view = factory_ ? factory_(slot, parent) : nullptr;
    if (!view)
        view = new QWidget(parent);
    view->setParent(parent);
    addMarker(view, slot);
    // The body gives the view its size and place: showing it needs no size
    // of its own, and shown out of sight it damages nothing where a new
    // widget stands (the viewport's top left) before the layout places it.
    view->setAttribute(Qt::WA_Resized);
    moveOutOfSight(view);
    view->show();
    paintInThisTurn(view);
    return view;
}

void ColumnScrollBody::addMarker(QWidget* view, const ColumnItemSlot& slot)
{
    // The marker covers its view by itself and goes with it. The factory
    // may hand back the view's marker itself, registered for the new slot;
    // for a slot that needs none the marker stands for nothing meanwhile.
    QWidget* marker = markerFactory_ ? markerFactory_(slot, view) : nullptr;
    if (!marker) {
        releaseMarker(view);
        return;
    }
    // A marker the view had already stands below its other children.
    if (QWidget* old = markers_.take(view); old != marker) {
        delete old;
        marker->lower();
    }
    markers_.insert(view, marker);
}

void ColumnScrollBody::releaseMarker(QWidget* view)
{
    QWidget* marker = markers_.take(view);
    if (marker && markerReleaser_)
        markerReleaser_(marker);
    else
        delete marker;
}

QWidget* ColumnScrollBody::rebindFree(std::vector<FreeView>& free, const ColumnItemSlot& slot)
{
    if (!rebinder_)
        return nullptr;
    for (auto it = free.begin(); it != free.end(); ++it) {
        if (it->declined || !sameKind(it->slot, slot))
            continue;
        if (!rebinder_(it->view, slot)) {
            it->declined = true;
            continue;
        }
        QWidget* view = it->view;
        free.erase(it);
        addMarker(view, slot);
        paintInThisTurn(view);
        return view;
    }
    return nullptr;
}

QWidget* ColumnScrollBody::rebindPooled(
    std::deque<PooledView>& pool, const ColumnItemSlot& slot, const std::function<bool(const QUuid&)>& shown)
{
    if (!rebinder_)
        return nullptr;
    // The view that waited longest goes first, as when the pool overflows;
    // one whose item the content shows (further down) stays for it.
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if (!sameKind(it->slot, slot) || shown(it->slot.id()) || !rebinder_(it->view, slot))
            continue;
        QWidget* view = it->view;
        pool.erase(it);
        addMarker(view, slot);
        paintInThisTurn(view);
        if (useNotifier_)
            useNotifier_(view, true);
        return view;
    }
    return nullptr;
}

void ColumnScrollBody::releaseFreeHistoryViews()
{
    for (const FreeView& free : std::exchange(freeHistory_, {})) {
        if (free.poolable)
            putInPool(pool_, free.view, free.slot);
        else
            retireView(free.view);
    }
}

std::vector<QWidget*> ColumnScrollBody::keptOrMade(const std::vector<ColumnItemSlot>& oldSlots,
    std::vector<QWidget*> oldViews, const std::vector<ColumnItemSlot>& wanted, QWidget* parent, std::deque<PooledView>* pool)
{
    QHash<QUuid, std::size_t> oldAt;
    for (std::size_t i = 0; i < oldSlots.size() && i < oldViews.size(); ++i)
        oldAt.insert(oldSlots[i].id(), i);
    std::vector<QWidget*> views;
    views.reserve(wanted.size());
    QSet<QUuid> wantedIds;
    for (const ColumnItemSlot& slot : wanted)
        wantedIds.insert(slot.id());
    std::vector<bool> declined(oldViews.size());
    for (const ColumnItemSlot& slot : wanted) {
        const auto found = oldAt.constFind(slot.id());
        const bool kept = found != oldAt.constEnd() && oldViews[*found] && follows(oldViews[*found], oldSlots[*found], slot);
        if (found != oldAt.constEnd() && !kept)
            declined[*found] = sameKind(oldSlots[*found], slot);
        views.push_back(kept ? std::exchange(oldViews[*found], nullptr) : nullptr);
    }
    // The views of items that left stand for the new ones of their kind.
    std::vector<FreeView> free;
    for (std::size_t i = 0; i < oldViews.size(); ++i)
        if (oldViews[i])
            free.push_back({oldViews[i], i < oldSlots.size() ? oldSlots[i] : ColumnItemSlot{}, false, declined[i]});
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (views[i])
            continue;
        views[i] = pool ? takeFromPool(*pool, wanted[i]) : nullptr;
        if (!views[i])
            views[i] = rebindFree(free, wanted[i]);
        if (!views[i] && pool)
            views[i] = rebindPooled(*pool, wanted[i], [&](const QUuid& id) { return wantedIds.contains(id); });
        if (!views[i])
            views[i] = makeView(wanted[i], parent);
    }
    // The views of pins a search took away wait for them to come back.
    for (const FreeView& unused : free) {
        if (pool && content_.searching)
            putInPool(*pool, unused.view, unused.slot);
        else
            retireView(unused.view);
    }
    return views;
}

void ColumnScrollBody::keepOrMakeFixedViews(const Content& old)
{
    // Leading pins and the pinned section are few and made whole; a view
    // whose slot did not change (same item, index, pin state and kind) is
    // kept, so a change elsewhere in the panel costs no new views.
    const auto pinnedOf = [](const Content& content) {
        std::vector<ColumnItemSlot> pinned;
        if (!content.hasPinnedSection)
            return pinned;
        pinned = content.pinnedSingleCharacters;
        pinned.insert(pinned.end(), content.pinnedRegular.begin(), content.pinnedRegular.end());
        return pinned;
    };
    const auto leadingOf = [](const Content& content) {
        return content.grid ? std::vector<ColumnItemSlot>{} : content.leadingRows;
    };
    leadingViews_ = keptOrMade(leadingOf(old), std::move(leadingViews_), leadingOf(content_), viewport());
    pinnedViews_ = keptOrMade(pinnedOf(old), std::move(pinnedViews_), pinnedOf(content_), pinnedClip_, &pinnedPool_);
}

void ColumnScrollBody::layoutPinned()
{
    if (!content_.hasPinnedSection) {
        pinnedFullHeight_ = 0;
        return;
    }
    const qreal width = innerWidth();
    const auto singles = static_cast<int>(content_.pinnedSingleCharacters.size());
    const auto regular = static_cast<int>(content_.pinnedRegular.size());
    qreal y = 0;
    const auto placeGrid = [&](int first, int count, qreal minWidth, bool stretch) {
        AdaptiveGridLayout grid(gridGeoms_, minWidth, 0, stretch, displayScale_);
        AdaptiveGridLayout::Cache cache;
        const auto tileHeight = [&](int i, qreal cell) { return measure(pinnedViews_[first + i], cell); };
        const QList<QRectF> frames = grid.placeTiles(QRectF(0, y, width, 0), count, tileHeight, cache);
        for (int i = 0; i < count; ++i)
            place(pinnedViews_[first + i], frames[i].toAlignedRect());
        y += cache.totalHeight;
    };
    if (content_.grid) {
        if (singles > 0)
            placeGrid(0, singles, gridSingleCharacterWidth, true);
        if (singles > 0 && regular > 0)
            y += gridSectionSpacing;
        if (regular > 0)
            placeGrid(singles, regular, gridTileWidth, true);
    } else {
        if (singles > 0) {
            y += 2;
            placeGrid(0, singles, listSingleCharacterWidth, false);
            y += regular > 0 ? 6 : 0;
        }
        for (int i = 0; i < regular; ++i) {
            QWidget* view = pinnedViews_[singles + i];
            const qreal h = measure(view, width);
            place(view, QRectF(0, y, width, h).toAlignedRect());
            y += h;
        }
    }
    pinnedFullHeight_ = y;
    const QSizeF size(width, y);
    if (size != lastPinnedMeasure_) {
        lastPinnedMeasure_ = size;
        emit pinnedSectionMeasured(size);
    }
}

qreal ColumnScrollBody::historyTop() const
{
    qreal y = padding_ + leadingHeight_;
    if (content_.hasPinnedSection) {
        y += pinnedDisplayedHeight_;
        if (pinnedHeaderBar_)
            y += pinnedHeaderBar_->sizeHint().height();
    }
    return y;
}

std::optional<QRectF> ColumnScrollBody::historyFrame(qsizetype index) const
{
    if (index < 0 || index >= heights_.count())
        return std::nullopt;
    const qreal top = historyTop();
    if (content_.grid) {
        if (index >= gridFrames_.size())
            return std::nullopt;
        return gridFrames_[index].translated(0, top);
    }
    return QRectF(padding_, top + heights_.offsetAt(index), innerWidth(), heights_.heightAt(index));
}

void ColumnScrollBody::updateHistoryHeights()
{
    if (!content_.grid) {
        gridFrames_.clear();
        return;
    }
    AdaptiveGridLayout grid(gridGeoms_, gridTileWidth, 0, true, displayScale_);
    const qreal width = innerWidth() - 2 * historyGridInset;
    const auto tileHeight = [this](int i, qreal) { return heights_.heightAt(i); };
    gridFrames_ = grid.placeTiles(
        QRectF(padding_ + historyGridInset, 0, width, 0), static_cast<int>(heights_.count()), tileHeight, gridCache_);
}

qreal ColumnScrollBody::contentHeight() const
{
    const qreal history = content_.grid ? gridCache_.totalHeight * (heights_.count() > 0) : heights_.totalHeight();
    return historyTop() + history + padding_;
}

void ColumnScrollBody::updateScrollRange()
{
    const int visible = viewport()->height();
    const int range = std::max(0, static_cast<int>(std::ceil(contentHeight())) - visible);
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(visible);
    bar->setRange(0, range);
}

void ColumnScrollBody::relayout()
{
    if (relayingOut_)
        return;
    relayingOut_ = true;
    const qreal scroll = verticalScrollBar()->value();
    const qreal width = innerWidth();

    qreal y = padding_;
    for (QWidget* view : leadingViews_) {
        const qreal h = measure(view, width);
        place(view, QRectF(padding_, y - scroll, width, h).toAlignedRect());
        y += h;
    }
    leadingHeight_ = y - padding_;

    layoutPinned();
    if (content_.hasPinnedSection) {
        place(pinnedClip_, QRectF(padding_, y - scroll, width, pinnedDisplayedHeight_).toAlignedRect());
        y += pinnedDisplayedHeight_;
        if (pinnedHeaderBar_) {
            const qreal h = pinnedHeaderBar_->sizeHint().height();
            place(pinnedHeaderBar_, QRectF(padding_, y - scroll, width, h).toAlignedRect());
        }
    }
    // Shown once in place, so that showing them damages only where they stand.
    showPinnedClip(content_.hasPinnedSection && pinnedDisplayedHeight_ > 0);
    showInPlace(pinnedHeaderBar_, content_.hasPinnedSection);
    placeHistoryViews();
    updateScrollRange();
    relayingOut_ = false;
    // This pass measured every view it placed: the layout requests posted
    // before its end, by the views it showed or by a view that took a new
    // size, are answered, and another pass would change nothing.
    QCoreApplication::removePostedEvents(viewport(), QEvent::LayoutRequest);
    QCoreApplication::removePostedEvents(pinnedClip_, QEvent::LayoutRequest);
}

void ColumnScrollBody::showPinnedClip(bool shown)
{
    // Hiding the clip hides each pin in it, every widget of them told and
    // followed by accessibility, and showing it again shows them all. A clip
    // of no height shows nothing already: one that closes is hidden in a
    // later turn, after the paint. While a search took every pin away, only
    // pooled views are left in it, out of sight and without markers: it
    // stays shown until the search ends, so that a key bringing the pins
    // back shows none of it again.
    if (shown || !pinnedClip_->isVisibleTo(viewport())) {
        pinnedClipHideWaits_ = false;
        showInPlace(pinnedClip_, shown);
        return;
    }
    place(pinnedClip_, QRect(pinnedClip_->pos(), QSize(pinnedClip_->width(), 0)));
    pinnedClipHideWaits_ = !(content_.searching && pinnedViews_.empty());
}

bool ColumnScrollBody::waitsForLaterTurn(qsizetype i, qreal visibleBottom)
{
    const qreal itemTop = content_.grid ? gridFrames_[i].top() : heights_.offsetAt(i);
    if (itemTop < visibleBottom)
        return false;
    if (belowViewsAllowed_ == 0)
        return true;
    --belowViewsAllowed_;
    return false;
}

void ColumnScrollBody::runLaterTurn()
{
    laterTurn_ = 0;
    laterTurnAfterPaint_ = false;
    inLaterTurn_ = true;
    const auto deleted = std::min<std::size_t>(retired_.size(), retiredPerTurn);
    for (std::size_t i = 0; i < deleted; ++i)
        delete retired_[i].data();
    retired_.erase(retired_.begin(), retired_.begin() + static_cast<std::ptrdiff_t>(deleted));
    if (viewsBelowWait_) {
        belowViewsAllowed_ = 1;
        relayout();
        belowViewsAllowed_ = 0;
        emptyPoolAfterSearch();
    }
    if (std::exchange(pinnedClipHideWaits_, false))
        pinnedClip_->hide();
    inLaterTurn_ = false;
    if (!laterTurn_ && (viewsBelowWait_ || !retired_.empty()))
        scheduleLaterTurn(false);
}

void ColumnScrollBody::scheduleLaterTurn(bool afterPaint)
{
    if (laterTurn_)
        clock_.cancel(laterTurn_);
    laterTurnAfterPaint_ = afterPaint;
    laterTurn_ = clock_.scheduleOnce(afterPaint ? laterTurnWait : std::chrono::milliseconds(1), [self = QPointer(this)] {
        if (self)
            self->runLaterTurn();
    });
}

void ColumnScrollBody::emptyPoolAfterSearch()
{
    if (content_.searching)
        return;
    // A closed section's clip kept shown for the search goes with its pool.
    if (pinnedClip_->isVisibleTo(viewport()) && pinnedClip_->height() == 0 && !pinnedClipHideWaits_) {
        pinnedClipHideWaits_ = true;
        if (!inLaterTurn_)
            scheduleLaterTurn(true);
    }
    // Views still to be made below the visible part may come from the history's pool.
    for (auto* pool : {&pinnedPool_, viewsBelowWait_ ? nullptr : &pool_}) {
        if (!pool)
            continue;
        for (const PooledView& pooled : *pool)
            retireView(pooled.view);
        pool->clear();
    }
}

void ColumnScrollBody::placeHistoryViews()
{
    viewsBelowWait_ = false;
    for (int pass = 0; pass < maxMeasurePasses; ++pass) {
        updateHistoryHeights();
        const qreal scroll = verticalScrollBar()->value();
        const qreal top = historyTop();
        const qreal visibleTop = scroll - overscan - top;
        const qreal visibleBottom = scroll + viewport()->height() + overscan - top;

        // Which history items stand in the kept range.
        QList<qsizetype> inRange;
        if (content_.grid) {
            for (qsizetype i = 0; i < gridFrames_.size(); ++i) {
                if (gridFrames_[i].bottom() > visibleTop && gridFrames_[i].top() < visibleBottom)
                    inRange.append(i);
            }
        } else {
            const auto [first, last] = heights_.rowsIn(visibleTop, visibleBottom);
            for (qsizetype i = first; i < last; ++i)
                inRange.append(i);
        }

        // The views of items in range stay; those of items that left the
        // range may stand for items that came into it.
        QHash<QUuid, QWidget*> kept;
        for (const qsizetype i : inRange) {
            const QUuid& id = heights_.idAt(i);
            if (QWidget* view = historyViews_.take(id))
                kept.insert(id, view);
        }
        for (auto it = historyViews_.cbegin(); it != historyViews_.cend(); ++it)
            freeHistory_.push_back({it.value(), historySlots_.take(it.key()), content_.searching});
        historyViews_.clear();
        bool heightsChanged = false;
        for (const qsizetype i : inRange) {
            const ColumnItemSlot& slot = content_.history[static_cast<std::size_t>(i)];
            const QUuid& id = heights_.idAt(i);
            QWidget* view = keptFor(slot, id, kept.take(id));
            if (!view && waitsForLaterTurn(i, scroll + viewport()->height() - top)) {
                viewsBelowWait_ = true;
                continue;
            }
            if (!view) {
                view = takeFromPool(pool_, slot);
                if (!view)
                    view = rebindFree(freeHistory_, slot);
                if (!view)
                    view = rebindPooled(pool_, slot, [this](const QUuid& id) { return heights_.rowOf(id) >= 0; });
                if (!view)
                    view = makeView(slot, viewport());
                historySlots_.insert(id, slot);
            }
            kept.insert(id, view);
            const qreal width = content_.grid ? gridFrames_[i].width() : innerWidth();
            heightsChanged |= heights_.setMeasured(id, measure(view, width));
        }
        historyViews_ = std::move(kept);
        if (!heightsChanged || pass == maxMeasurePasses - 1)
            break;
    }
    releaseFreeHistoryViews();
    updateHistoryHeights();
    const qreal scroll = verticalScrollBar()->value();
    for (auto it = historyViews_.cbegin(); it != historyViews_.cend(); ++it) {
        if (const std::optional<QRectF> frame = historyFrame(heights_.rowOf(it.key())))
            place(it.value(), motion_->placeNow(it.key(), *it.value(), *frame).translated(0, -scroll).toAlignedRect());
    }
    // What this layout changed paints first; a turn already waiting goes after it.
    if ((viewsBelowWait_ || !retired_.empty() || pinnedClipHideWaits_) && !inLaterTurn_)
        scheduleLaterTurn(true);
}

qreal ColumnScrollBody::scrollOffset() const
{
    return overscroll_.pull() > 0 ? overscroll_.pull() : -verticalScrollBar()->value();
}

void ColumnScrollBody::scrollToTop()
{
    verticalScrollBar()->setValue(0);
}

std::optional<QRectF> ColumnScrollBody::itemFrame(const QUuid& id) const
{
    const qsizetype row = heights_.rowOf(id);
    if (row >= 0)
        return historyFrame(row);
    if (QWidget* view = viewFor(id)) {
        const QRect frame(view->mapTo(viewport(), QPoint(0, 0)), view->size());
        return QRectF(frame).translated(0, verticalScrollBar()->value());
    }
    return std::nullopt;
}

bool ColumnScrollBody::isItemVisible(const QUuid& id) const
{
    const std::optional<QRectF> frame = itemFrame(id);
    if (!frame)
        return false;
    const qreal top = verticalScrollBar()->value();
    return frame->top() >= top && frame->bottom() <= top + viewport()->height();
}

bool ColumnScrollBody::revealItem(const QUuid& id, RevealEdge edge)
{
    // Rows on the way may measure other than estimated: scroll, let the rows
    // that came into view measure, and correct until the item stands still.
    for (int pass = 0; pass < maxMeasurePasses; ++pass) {
        const std::optional<QRectF> frame = itemFrame(id);
        if (!frame)
            return false;
        const qreal target = edge == RevealEdge::top ? frame->top() : frame->bottom() - viewport()->height();
        const int value = static_cast<int>(std::round(target));
        if (value == verticalScrollBar()->value())
            break;
        verticalScrollBar()->setValue(value);
    }
    return true;
}

QWidget* ColumnScrollBody::viewAt(QPoint viewportPoint) const
{
    QWidget* child = viewport()->childAt(viewportPoint);
    while (child && child->parentWidget() != viewport() && child->parentWidget() != pinnedClip_)
        child = child->parentWidget();
    return child == pinnedClip_ || child == pinnedHeaderBar_ ? nullptr : child;
}

QWidget* ColumnScrollBody::viewFor(const QUuid& id) const
{
    if (QWidget* view = historyViews_.value(id))
        return view;
    const auto findIn = [&](const std::vector<ColumnItemSlot>& entries, const std::vector<QWidget*>& views,
                            std::size_t offset) -> QWidget* {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].id() == id && offset + i < views.size())
                return views[offset + i];
        }
        return nullptr;
    };
    if (QWidget* view = findIn(content_.leadingRows, leadingViews_, 0))
        return view;
    if (QWidget* view = findIn(content_.pinnedSingleCharacters, pinnedViews_, 0))
        return view;
    return findIn(content_.pinnedRegular, pinnedViews_, content_.pinnedSingleCharacters.size());
}

void ColumnScrollBody::setPinnedDropsEnabled(bool enabled)
{
    pinnedClip_->setAcceptDrops(enabled);
}

std::optional<ColumnScrollBody::PinnedHit> ColumnScrollBody::pinnedSlotAt(QPoint sectionPoint) const
{
    const std::size_t singles = content_.pinnedSingleCharacters.size();
    for (std::size_t i = 0; i < pinnedViews_.size(); ++i) {
        const QRect frame = pinnedViews_[i]->geometry();
        if (!frame.contains(sectionPoint))
            continue;
        const ColumnItemSlot& slot = i < singles ? content_.pinnedSingleCharacters[i] : content_.pinnedRegular[i - singles];
        return PinnedHit{slot, frame};
    }
    return std::nullopt;
}

std::optional<QRect> ColumnScrollBody::pinnedFrame(const QUuid& id) const
{
    const std::size_t singles = content_.pinnedSingleCharacters.size();
    for (std::size_t i = 0; i < pinnedViews_.size(); ++i) {
        const ColumnItemSlot& slot = i < singles ? content_.pinnedSingleCharacters[i] : content_.pinnedRegular[i - singles];
        if (slot.id() == id)
            return pinnedViews_[i]->geometry();
    }
    return std::nullopt;
}

QRect ColumnScrollBody::pinnedAreaRect(bool singleCharacters) const
{
    const std::size_t singles = content_.pinnedSingleCharacters.size();
    QRect area;
    for (std::size_t i = 0; i < pinnedViews_.size(); ++i) {
        if ((i < singles) == singleCharacters)
            area = area.united(pinnedViews_[i]->geometry());
    }
    if (area.isNull())
        return area;
    return QRect(0, area.top(), pinnedClip_->width(), area.height());
}

QSize ColumnScrollBody::pinnedSectionSize() const
{
    return QSize(static_cast<int>(innerWidth()), static_cast<int>(std::ceil(pinnedFullHeight_)));
}

void ColumnScrollBody::setInsertionBar(const std::optional<QRectF>& bar)
{
    if (insertionBar_ == bar)
        return;
    insertionBar_ = bar;
    insertionOverlay_->setGeometry(QRect(QPoint(0, 0), pinnedSectionSize()));
    insertionOverlay_->raise();
    insertionOverlay_->update();
}

void ColumnScrollBody::setDimmedItem(const QUuid& id)
{
    if (dimmedItem_ == id)
        return;
    if (QWidget* old = viewFor(dimmedItem_))
        old->setGraphicsEffect(nullptr);
    dimmedItem_ = id;
    if (QWidget* view = viewFor(id)) {
        auto* faint = new QGraphicsOpacityEffect(view);
        faint->setOpacity(0.3);
        view->setGraphicsEffect(faint);
    }
}

void ColumnScrollBody::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ColumnScrollBody::scrollContentsBy(int, int)
{
    relayout();
    emit scrollOffsetChanged(scrollOffset());
}

void ColumnScrollBody::wheelEvent(QWheelEvent* event)
{
    const QScrollBar* bar = verticalScrollBar();
    if (overscroll_.feed(*event, bar->value() <= bar->minimum())) {
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void ColumnScrollBody::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !viewAt(event->position().toPoint())) {
        event->accept();
        emit backgroundClicked();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void ColumnScrollBody::mouseReleaseEvent(QMouseEvent* event)
{
    // The press on the background was taken here; so is its release.
    event->setAccepted(event->button() == Qt::LeftButton && !viewAt(event->position().toPoint()));
}

bool ColumnScrollBody::eventFilter(QObject* watched, QEvent* event)
{
    // While held, a click on an item moved under the pointer goes nowhere.
    if (clicksHeldUntil_ && watched->isWidgetType()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (viewport()->isAncestorOf(static_cast<QWidget*>(watched)) || watched == viewport())
                return clock_.uptime() < *clicksHeldUntil_;
            break;
        default:
            break;
        }
    }
    // A pinned view whose size hint changed (a thumbnail arrived) asks its
    // parent, the clip, for a new layout.
    if (watched == pinnedClip_) {
        switch (event->type()) {
        case QEvent::LayoutRequest:
            relayout();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Only the panel's own drag (it has a source here) can move pins.
            auto* move = static_cast<QDragMoveEvent*>(event);
            if (!move->source())
                return false;
            move->setDropAction(Qt::MoveAction);
            move->accept();
            emit pinnedDragMoved(move->position().toPoint());
            return true;
        }
        case QEvent::DragLeave:
            emit pinnedDragLeft();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->source())
                return false;
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
            emit pinnedDropped();
            return true;
        }
        default:
            break;
        }
    }

    return QAbstractScrollArea::eventFilter(watched, event);
}

bool ColumnScrollBody::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    // A taller viewport may reach views parked where they stood.
    if (event->type() == QEvent::Resize)
        keepParkedViewsOutOfSight();
    // The new content is painted: the later turns begin once the event
    // loop has done the rest of this pass and is about to wait.
    if (event->type() == QEvent::Paint && laterTurnAfterPaint_) {
        laterTurnAfterPaint_ = false;
        beforeWait_.runOnceBeforeWaiting([self = QPointer(this)] {
            if (self && self->laterTurn_ && !self->laterTurnAfterPaint_)
                self->scheduleLaterTurn(false);
        });
    }
    return QAbstractScrollArea::viewportEvent(event);
}
