#pragma once

#include "Panel/Columns/AdaptiveGridLayout.h"
#include "Panel/Columns/ColumnHeightModel.h"
#include "Panel/Columns/ColumnItemSlot.h"
#include "Panel/Columns/HistoryMotion.h"
#include "Panel/Columns/TopOverscroll.h"
#include "Panel/State/PanelServices.h"
#include "Platform/Core/Clock.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class Screens;

// The scrolled area of one column below its header: the leading pins, the
// pinned section in its clip, the section's header bar, and the history,
// as rows (list mode) or as tiles of an adaptive grid (grid mode). Views of
// history items are made only for the visible range plus a margin and
// dropped when they leave it; heights come from a height model that knows
// measured rows and estimates the others.
class ColumnScrollBody : public QAbstractScrollArea {
    Q_OBJECT

public:
    using ViewFactory = std::function<QWidget*(const ColumnItemSlot& slot, QWidget* parent)>;
    using ViewRebinder = std::function<bool(QWidget* view, const ColumnItemSlot& slot)>;
    using MarkerReleaser = std::function<void(QWidget* marker)>;
    using UseNotifier = std::function<void(QWidget* view, bool inUse)>;

    struct Content {
        bool grid = false;
        bool hasPinnedSection = false;
        std::vector<ColumnItemSlot> leadingRows;
        std::vector<ColumnItemSlot> pinnedSingleCharacters;
        std::vector<ColumnItemSlot> pinnedRegular;
        std::vector<ColumnItemSlot> history;
        // A search result: views of history items it narrows away wait in
        // a pool for the search to widen again, until the search ends.
        bool searching = false;
        bool operator==(const Content&) const = default;
    };

    enum class RevealEdge { top, bottom };

    // Extra room above and below the viewport in which views are kept made.
    // Views of items below the visible part are made in later turns, one a
    // turn (every column's turns fall together), so a new content shows at
    // once however much of it is new and no turn grows long.
    static constexpr int overscan = 400;
    // The later turns begin once the viewport painted the new content and
    // the event loop is about to wait, so they never hold up its frame;
    // when nothing paints, after this wait.
    static constexpr std::chrono::milliseconds laterTurnWait{50};
    // How many views that went out of use a later turn deletes.
    static constexpr int retiredPerTurn = 8;
    // How many views of history items that a search took out of view wait
    // hidden for their item to come back.
    static constexpr int pooledViewCap = 24;

    explicit ColumnScrollBody(const PanelServices& services, QWidget* parent = nullptr);
    ~ColumnScrollBody() override;

    void setViewFactory(ViewFactory factory) { factory_ = std::move(factory); }
    // Makes the invisible hover marker embedded in an item's view, which
    // covers the view by itself; none for an item the pointer and keys
    // cannot select. The releaser lets the marker of a view that goes out of
    // use stand for nothing, so that the view takes it along to its next
    // slot; without one the marker is deleted.
    void setMarkerFactory(ViewFactory factory, MarkerReleaser release = {})
    {
        markerFactory_ = std::move(factory);
        markerReleaser_ = std::move(release);
    }
    // Moves a view to the new slot of its item (its place in the keyboard
    // order changed, or another object stands for the item), or turns the
    // view of an item that left into the view of one that needs a view, of
    // the same kind (role and pin state): a changed content re-uses the
    // views where they stand. Without one, or when it answers false, views
    // are made anew.
    void setViewRebinder(ViewRebinder rebinder) { rebinder_ = std::move(rebinder); }
    // Tells a view that goes out of use (it waits in the pool, or for its
    // deletion) or back into it. Out of use a view stays shown, outside the
    // viewport, since showing and hiding views costs a pointer query to the
    // display server each; it ends what it shows elsewhere (a hover preview).
    void setUseNotifier(UseNotifier notify) { useNotifier_ = std::move(notify); }
    // The bar under the pinned section; shown while the content has one.
    void setPinnedHeaderBar(QWidget* bar);
    // With animateHistory the history moves to its new order (a new first item).
    // Views of items that stay are kept (a content that shows the same is
    // not laid out again). A pinned height given takes effect in the same
    // layout (as setPinnedDisplayedHeight).
    void setContent(Content content, bool animateHistory = false, std::optional<qreal> pinnedDisplayedHeight = {});
    // Drops every item view; the next content makes them all anew (views
    // carry what their factory read when they were made).
    void discardViews();
    // Deletes the views waiting for their items to come back.
    void emptyPool();
    // Lets go of the history's views while the panel is hidden; those of
    // the visible range are made again when the body is shown next.
    void releaseHistoryViews();
    const Content& content() const { return content_; }
    void setContentPadding(qreal padding);
    void setDisplayScale(qreal scale) { displayScale_ = scale; }
    // How much of the pinned section shows: 0 collapsed, the full height open.
    void setPinnedDisplayedHeight(qreal height);
    qreal pinnedFullHeight() const { return pinnedFullHeight_; }

    // The content's offset: 0 at rest at the top, negative once scrolled,
    // positive while a touchpad pulls it down past its top.
    qreal scrollOffset() const;
    void scrollToTop();
    // True when the item's view lies inside the visible part of the body.
    bool isItemVisible(const QUuid& id) const;
    // Scrolls so the item shows at the given edge; false for an unknown item.
    bool revealItem(const QUuid& id, RevealEdge edge);
    // The item view under a viewport point, if any.
    QWidget* viewAt(QPoint viewportPoint) const;
    QWidget* viewFor(const QUuid& id) const;
    // Views of history items that exist now (for tests and benchmarks).
    int madeHistoryViewCount() const { return static_cast<int>(historyViews_.size()); }
    int pooledViewCount() const { return static_cast<int>(pool_.size()); }
    // Views out of use, parked, that later turns delete.
    int retiredViewCount() const { return static_cast<int>(retired_.size()); }
    qreal contentHeight() const;

    // --- pin reordering: drops of the panel's own drag on the pinned section ---
    struct PinnedHit {
        ColumnItemSlot slot;
        QRect frame; // in the pinned section's coordinates
    };
    void setPinnedDropsEnabled(bool enabled);
    // The pinned item under a point of the pinned section, if any.
    std::optional<PinnedHit> pinnedSlotAt(QPoint sectionPoint) const;
    std::optional<QRect> pinnedFrame(const QUuid& id) const;
    // Where the area of single characters (or of the other pins) lies.
    QRect pinnedAreaRect(bool singleCharacters) const;
    QSize pinnedSectionSize() const;
    // The bar that shows where a dropped pin lands; none hides it.
    void setInsertionBar(const std::optional<QRectF>& bar);
    std::optional<QRectF> insertionBar() const { return insertionBar_; }
    // The pin being moved is drawn faint.
    void setDimmedItem(const QUuid& id);

signals:
    void pinnedDragMoved(QPoint sectionPoint);
    void pinnedDragLeft();
    void pinnedDropped();
    void scrollOffsetChanged(qreal offset);
    // The pinned section's content size whenever it changes.
    void pinnedSectionMeasured(QSizeF size);
    // A click on the body where no item view takes it.
    void backgroundClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Clock& clock_;
    BeforeWaitScheduler& beforeWait_;
    // The grid geometries all the panel's columns share.
    GridGeomMemo& gridGeoms_;
    // Where the pointer is (asking waits for the display server).
    Screens& screens_;
    // The item under a pointer resting on the body and where its top stands
    // in the viewport, before new content moves things.
    struct Place {
        int group = 0; // leading rows, single characters, other pins, history
        qsizetype index = -1;
        bool operator==(const Place&) const = default;
    };
    struct PointerAnchor {
        QUuid id;
        Place place;
        qreal top = 0;
        QPoint point;
    };
    std::optional<Place> placeOf(const QUuid& id) const;
    // Whether next holds what the current content holds, but for whether a search runs.
    bool showsTheSameSlots(const Content& next) const;
    // Whether an item of the history that shows now, or a leading row or
    // pin, stays in its group at a later place in next.
    bool movesAnItemInSightDown(const Content& next, const QList<QUuid>& nextHistory) const;
    std::optional<PointerAnchor> pointerAnchor(const Content& next, const QList<QUuid>& nextHistory) const;
    void holdUnderPointer(const std::optional<PointerAnchor>& anchor);
    QUuid idAt(QPoint viewportPoint) const;
    void holdClicks();
    void releaseClicks();
    qreal innerWidth() const;
    HistoryMotion::Start historyMotionStart(const Content& next) const;
    qreal measure(QWidget* view, qreal width) const;
    // Every item's height again, the made views' now and the others' when made.
    void measureAgain();
    QWidget* makeView(const ColumnItemSlot& slot, QWidget* parent);
    void addMarker(QWidget* view, const ColumnItemSlot& slot);
    // The view's marker stands for nothing while the view is out of use.
    void releaseMarker(QWidget* view);
    struct PooledView {
        QWidget* view = nullptr;
        ColumnItemSlot slot;
    };
    // A view whose item left, still shown where it stood, until a slot of
    // its kind takes it or the layout ends (then it waits in the pool when
    // it may, or retires).
    struct FreeView {
        QWidget* view = nullptr;
        ColumnItemSlot slot;
        bool poolable = false;
        bool declined = false; // the rebinder would not turn it into another
    };
    // A free view turned into the view of slot's item; null when none fits.
    QWidget* rebindFree(std::vector<FreeView>& free, const ColumnItemSlot& slot);
    // A pooled view turned into the view of slot's item, when no free one
    // fits: cheaper than a new one. Views of items shown stay in the pool.
    QWidget* rebindPooled(
        std::deque<PooledView>& pool, const ColumnItemSlot& slot, const std::function<bool(const QUuid&)>& shown);
    void releaseFreeHistoryViews();
    void deleteView(QWidget* view);
    // Moves a view out of use outside the viewport, where it shows nothing.
    void parkView(QWidget* view);
    // Moves the parked views that the viewport reaches now out of sight.
    void keepParkedViewsOutOfSight();
    // Parks a view out of use and leaves its deletion to a later turn.
    void retireView(QWidget* view);
    bool follows(QWidget* view, const ColumnItemSlot& was, const ColumnItemSlot& now);
    // Reads the new content's rows from the height model.
    void keepHistoryViews(bool poolGone);
    // The view kept for slot's item (none: null), moved to its new slot;
    // null when the rebinder would not move it. id: the item's, as the
    // height model holds it (asking the item copies a stored value).
    QWidget* keptFor(const ColumnItemSlot& slot, const QUuid& id, QWidget* view);
    void putInPool(std::deque<PooledView>& pool, QWidget* view, const ColumnItemSlot& slot);
    QWidget* takeFromPool(std::deque<PooledView>& pool, const ColumnItemSlot& slot);
    void keepOrMakeFixedViews(const Content& old);
    // The views of wanted, in its order: kept, taken from the pool (when
    // there is one), turned from the views of items that left, or made.
    std::vector<QWidget*> keptOrMade(const std::vector<ColumnItemSlot>& oldSlots, std::vector<QWidget*> oldViews,
        const std::vector<ColumnItemSlot>& wanted, QWidget* parent, std::deque<PooledView>* pool = nullptr);
    void layoutPinned();
    // Shows the pinned clip, or lets it have no height until a later turn hides it.
    void showPinnedClip(bool shown);
    void updateHistoryHeights();
    void relayout();
    void dropHistoryViews();
    void placeHistoryViews();
    // Whether the view for history item i waits for a later turn: the item
    // lies below the visible part and this turn has made its one view there.
    bool waitsForLaterTurn(qsizetype i, qreal visibleBottom);
    // A later turn: deletes some retired views and makes one view below the visible part.
    void runLaterTurn();
    // The next later turn: after the viewport's next paint (or the wait), or in the next turn.
    void scheduleLaterTurn(bool afterPaint);
    // Once a search ended and every view is made, the pooled ones go.
    void emptyPoolAfterSearch();
    qreal historyTop() const;
    std::optional<QRectF> historyFrame(qsizetype index) const;
    std::optional<QRectF> itemFrame(const QUuid& id) const;
    void updateScrollRange();

    ViewFactory factory_;
    ViewFactory markerFactory_;
    MarkerReleaser markerReleaser_;
    ViewRebinder rebinder_;
    UseNotifier useNotifier_;
    Content content_;
    qreal padding_ = 10;
    qreal displayScale_ = 1;
    qreal pinnedDisplayedHeight_ = 0;
    qreal pinnedFullHeight_ = 0;
    QSizeF lastPinnedMeasure_;

    QWidget* pinnedClip_ = nullptr;
    QWidget* insertionOverlay_ = nullptr;
    std::optional<QRectF> insertionBar_;
    QUuid dimmedItem_;
    QPointer<QWidget> pinnedHeaderBar_;
    std::vector<QWidget*> leadingViews_;
    std::vector<QWidget*> pinnedViews_;
    QHash<QUuid, QWidget*> historyViews_;
    QHash<QUuid, ColumnItemSlot> historySlots_;
    // The hover marker embedded in each view, replaced when the view moves.
    QHash<QWidget*, QPointer<QWidget>> markers_;
    std::deque<PooledView> pool_; // oldest first
    // The pinned section's views of pins a search took away.
    std::deque<PooledView> pinnedPool_;
    std::vector<FreeView> freeHistory_;
    HistoryMotion* motion_;

    ColumnHeightModel heights_;
    AdaptiveGridLayout::Cache gridCache_;
    QList<QRectF> gridFrames_;
    qreal leadingHeight_ = 0;
    TopOverscroll overscroll_;
    bool relayingOut_ = false;
    // While making the views below the visible part: how many this turn may still make.
    int belowViewsAllowed_ = 0;
    bool viewsBelowWait_ = false;
    std::uint64_t laterTurn_ = 0;
    // The next later turn waits for the viewport's paint.
    bool laterTurnAfterPaint_ = false;
    bool inLaterTurn_ = false;
    // The pinned clip closed: a later turn hides it.
    bool pinnedClipHideWaits_ = false;
    std::vector<QPointer<QWidget>> retired_;
    bool historyReleased_ = false;
    std::optional<std::chrono::milliseconds> clicksHeldUntil_;
    std::uint64_t clickRelease_ = 0;
};
