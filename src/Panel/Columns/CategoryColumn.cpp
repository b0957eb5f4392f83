/*
 * Shows one clipboard column: a header above a scrolling body of pins and history. setInputs and
 * setEnvironment feed it; applyLayout turns the inputs into slots through a memoised layout, and
 * the body asks back through factories for a view, a rebind or a hover marker per slot. The state
 * of the pinned section lives in pinned_, whose displayed height is pushed to the body after a
 * toggle, a measurement or a frame. Dragging a pin sets draggedPin_, then dropTarget_ and
 * dropEdge_, which end in reorderPins. The column itself paints its tint, its divider and, with a
 * backdrop set, the panel's background.
 */
#include "Panel/Columns/CategoryColumn.h"

#include "Panel/State/Layout/ColumnViewModes.h"

#include "Platform/Desktop/PowerSourceMonitor.h"
#include "Look/SharedLook.h"
#include "Model/ClipboardItem.h"
#include "Model/NotificationNames.h"
#include "Panel/Columns/ClearConfirmation.h"
#include "Panel/Columns/ColumnChangeGate.h"
#include "Panel/Columns/ColumnHeaderRules.h"
#include "Panel/Columns/ColumnHeaderShell.h"
#include "Panel/Columns/ColumnScrollBody.h"
#include "Panel/Columns/HoverRefresh.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/ItemSelectionFlags.h"
#include "Panel/Rows/SwipeableRow.h"
#include "Panel/Rows/GridItemCell.h"
#include "Panel/Rows/SingleCharButton.h"
#include "Panel/Columns/MouseWheelExpandMonitor.h"
#include "Panel/Columns/PinnedSectionHeader.h"
#include "Panel/Columns/ScrollOffsetMonitor.h"
#include "Panel/Columns/SnapshotFade.h"
#include "Panel/Columns/HoverMarkerView.h"
#include "Panel/Columns/PanelBackdrop.h"
#include "Panel/State/Drag/ItemDragState.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/FrameClock.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Store/ModelContext.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

constexpr qreal dividerOpacity = 0.065;
constexpr auto viewModeSwitchDuration = 200ms;
constexpr qreal darkTintOpacity = 0.065;
constexpr qreal lightTintOpacity = 0.125;

// Pairs each item with its index from the layout, whether it counts as pinned under the overrides,
// and the role its view plays. An item missing from layout.indices gets no index, and so no hover
// marker.
std::vector<ColumnItemSlot> slotsFor(
    const ClipboardItemList& items, const ColumnLayout& layout, const PinOverrides& overrides, ColumnItemSlot::Role role)
{
    std::vector<ColumnItemSlot> made;
    made.reserve(items.size());
    for (const auto& item : items) {
        const auto index = layout.indices.constFind(item->id());
        made.push_back({item, index == layout.indices.constEnd() ? std::nullopt : std::optional<int>(*index),
            isPinnedWithOverride(*item, overrides), role});
    }
    return made;
}

} // namespace

// Tells which callbacks are set, not which function each holds: std::function can be tested for
// being empty, but two of them cannot be compared.
std::array<bool, 10> CategoryColumn::Callbacks::setOnes() const
{
    return {bool(onItemSelected), bool(onItemDeleted), bool(onItemPinToggled), bool(onPasteString), bool(onToggleHistory),
        bool(onToggleViewMode), bool(onScrollOffsetUpdate), bool(onClearSelection), bool(onClearColumn),
        bool(setPinnedExpanded)};
}
// A callback added to Callbacks changes its size: it belongs in setOnes too.
static_assert(sizeof(CategoryColumn::Callbacks) == 10 * sizeof(std::function<void()>));

// The pieces are built from the member services_, as the parameter has been moved from; services_
// must therefore stay declared ahead of them. pinnedBar_ starts without a parent and is handed to
// the body below.
CategoryColumn::CategoryColumn(PanelServices services, RowServices rows, QWidget* parent)
    : QWidget(parent)
    , services_(std::move(services))
    , rowServices_(rows)
    , header_(new ColumnHeaderShell(services_, this))
    , body_(new ColumnScrollBody(services_, this))
    , pinnedBar_(new PinnedSectionHeader)
    , wheelMonitor_(new MouseWheelExpandMonitor(*services_.menus, this))
    , scrollMonitor_(new ScrollOffsetMonitor(*services_.clock, this))
    , clearConfirmation_(new ClearConfirmation(this))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(header_);
    stack->addWidget(body_, 1);
    body_->setPinnedHeaderBar(pinnedBar_);
    body_->setViewFactory([this](const ColumnItemSlot& slot, QWidget* parent) { return makeItemView(slot, parent); });
    body_->setViewRebinder([this](QWidget* view, const ColumnItemSlot& slot) { return rebindItemView(view, slot); });
    // A list row sits inside a SwipeableRow, so the flag goes to the wrapped row; a tile takes it
    // directly. Other views are left alone.
    body_->setUseNotifier([](QWidget* view, bool inUse) {
        if (auto* wrapper = qobject_cast<SwipeableRow*>(view)) {
            if (auto* row = qobject_cast<ClipboardItemRow*>(wrapper->content()))
                row->setInUse(inUse);
        } else if (auto* cell = qobject_cast<GridItemCell*>(view)) {
            cell->setInUse(inUse);
        }
    });
    pinnedBar_->setOnTap([this] { togglePinnedSection(); });
    // Two functions: the first gives a view its hover marker, or null when there is no store or
    // the item has no index; the second gets rid of one.
    body_->setMarkerFactory(
        [this](const ColumnItemSlot& slot, QWidget* view) -> QWidget* {
            if (!markerStore_ || !slot.itemIndex)
                return nullptr;
            const bool grid = inputs_.viewMode == AppSettings::ColumnViewMode::grid;
            // A view moved to another place (a new item above it) keeps its
            // marker: registered anew, not made again for each of hundreds of pins.
            if (auto* marker = view->findChild<HoverMarkerView*>(QString(), Qt::FindDirectChildrenOnly)) {
                marker->setItem(inputs_.columnIndex, *slot.itemIndex, slot.id(), grid);
                return marker;
            }
            return new HoverMarkerView(*markerStore_, inputs_.columnIndex, *slot.itemIndex, slot.id(), grid, view);
        },
        [](QWidget* marker) {
            if (auto* own = qobject_cast<HoverMarkerView*>(marker))
                own->release();
            else
                delete marker;
        });

    // Captures the frame clock itself, not the column, so pinned_ reads its time from the clock
    // that also paces the frame listener.
    pinned_.setTimeSource([frames = services_.frames] { return frames->now(); });
    // The section changes height at once on battery, and when the desktop asks for less motion.
    pinned_.setOnBattery([this] { return services_.power->isOnBattery() || services_.frames->isMotionReduced(); });
    pinned_.setOnAnimationStarted([this] { startPinnedFrames(); });
    pinned_.setOnScrollExpansionEnded([this] { scrollMonitor_->setShouldExpandPinned(false); });

    wheelMonitor_->setOnExpand([this] { expandPinnedFromScroll(); });
    connect(
        wheelMonitor_, &MouseWheelExpandMonitor::isMenuOpenChanged, scrollMonitor_, &ScrollOffsetMonitor::setIsMenuTracking);
    connect(body_, &ColumnScrollBody::scrollOffsetChanged, scrollMonitor_, &ScrollOffsetMonitor::update);
    // A new measurement can change the height to show, so it is read back and pushed at once.
    connect(body_, &ColumnScrollBody::pinnedSectionMeasured, this, [this](QSizeF size) {
        pinned_.measured(size);
        body_->setPinnedDisplayedHeight(pinned_.displayedHeight());
    });
    connect(body_, &ColumnScrollBody::backgroundClicked, this, [this] {
        if (inputs_.onClearSelection)
            inputs_.onClearSelection();
    });
    connect(scrollMonitor_, &ScrollOffsetMonitor::isAtTopChanged, this, [this](bool atTop) {
        atScrollTop_ = atTop;
        wheelMonitor_->setIsAtTop(atTop);
    });
    // Ignored when the section is already open, is opening from a scroll, or has no pins to show.
    connect(scrollMonitor_, &ScrollOffsetMonitor::shouldExpandPinnedChanged, this, [this](bool expand) {
        if (expand && !inputs_.pinnedExpandedSnapshot && !pinned_.isExpandingFromScroll() && hasPinnedItems())
            expandPinnedFromScroll();
    });
    connect(body_, &ColumnScrollBody::pinnedDragMoved, this, &CategoryColumn::pinnedDragMoved);
    connect(body_, &ColumnScrollBody::pinnedDragLeft, this, &CategoryColumn::pinnedDragLeft);
    connect(body_, &ColumnScrollBody::pinnedDropped, this, &CategoryColumn::pinnedDropped);
    connect(services_.dragState, &ItemDragState::draggingItemIDChanged, this, &CategoryColumn::draggingItemChanged);
    NotificationCenter::defaultCenter().addObserver(
        NotificationName::panelDidHide, this, [this](const QVariantMap&) { panelDidHide(); });
}

CategoryColumn::~CategoryColumn()
{
    // The listener captures this, so it must be gone from the frame clock before the column is.
    stopPinnedFrames();
}

void CategoryColumn::setEnvironment(const ColumnEnvironment& environment)
{
    const Backdrop before = backdrop();
    environment_ = environment;
    header_->setChrome(environment.panelChrome);
    header_->setChromeMode(environment.columnChromeMode);
    header_->setPanelController(environment.panelController);
    body_->setContentPadding(environment.columnCompactStyle ? 5 : 10);
    if (hasInputs_ && viewsMadeWith_ != viewBasis())
        applyLayout();
    repaintIfChanged(before);
}

// The values built into views when they are made: column index, compact style and number badges.
// applyLayout compares them with viewsMadeWith_ and throws the views away when they differ.
CategoryColumn::ViewBasis CategoryColumn::viewBasis() const
{
    return {inputs_.columnIndex, environment_.columnCompactStyle, environment_.columnShowsNumberBadges};
}

void CategoryColumn::setSelectionState(PanelSelectionState* selection)
{
    if (selection_)
        disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    if (!selection)
        return;
    connect(selection, &PanelSelectionState::navSequenceChanged, this, &CategoryColumn::followKeyboardSelection);
    connect(selection, &PanelSelectionState::scrollToTopTokenChanged, body_, &ColumnScrollBody::scrollToTop);
}

void CategoryColumn::setPanelBackdrop(PanelBackdrop* backdrop)
{
    panelBackdrop_ = backdrop;
    // With this attribute Qt does not clear what lies behind, so paintEvent has to fill the
    // damaged area itself.
    setAttribute(Qt::WA_OpaquePaintEvent, backdrop != nullptr);
    if (!backdrop)
        backdropPicture_.release();
    update();
}

bool CategoryColumn::paintsPanelBackground() const
{
    // An effect makes the column see-through to Qt, whatever it paints: the
    // panel paints its background under it then.
    return panelBackdrop_ && !graphicsEffect();
}

void CategoryColumn::setViewFactory(ViewFactory factory, ViewRebinder rebinder)
{
    factory_ = std::move(factory);
    rebinder_ = std::move(rebinder);
}

// Tries to let an existing view show another slot instead of making a new one; false means it
// cannot. The injected rebinder is asked first, then the column's own two kinds.
bool CategoryColumn::rebindItemView(QWidget* view, const ColumnItemSlot& slot)
{
    if (rebinder_ && rebinder_(view, slot))
        return true;
    // The column's own pieces watch the flags of their new place; a tile
    // turns into the tile of another item where it stands.
    const std::optional<int> badge = ItemSelectionFlags::numberBadge(slot.itemIndex, environment_.columnShowsNumberBadges);
    if (auto* button = qobject_cast<SingleCharButton*>(view)) {
        if (button->item() != slot.item)
            return false;
        button->watchSelection(selection_, inputs_.columnIndex, slot.itemIndex);
        button->setNumberBadge(badge);
    } else if (auto* cell = qobject_cast<GridItemCell*>(view)) {
        if (cell->item() != slot.item) {
            // A tile may take over another item. Its actions are made anew, since they hold the id
            // of the item they act on.
            if (slot.role != ColumnItemSlot::Role::tile || !slot.item)
                return false;
            cell->rebind(slot.item, slot.pinned, cellActions(slot.item));
            cell->setPanelController(environment_.panelController);
        }
        cell->watchSelection(selection_, inputs_.columnIndex, slot.itemIndex);
        cell->setNumberBadge(badge);
    } else {
        return false;
    }
    view->update();
    return true;
}

// The three item actions carry an id and look the item up when run; onPasteString goes through as
// it is.
GridItemCell::Actions CategoryColumn::cellActions(const std::shared_ptr<ClipboardItem>& item)
{
    const QUuid id = item->id();
    return {itemAction(inputs_.onItemSelected, id), itemAction(inputs_.onItemDeleted, id),
        itemAction(inputs_.onItemPinToggled, id), inputs_.onPasteString};
}

QWidget* CategoryColumn::makeItemView(const ColumnItemSlot& slot, QWidget* parent)
{
    // An injected factory may return null to leave the slot to the code below.
    if (factory_) {
        if (QWidget* view = factory_(slot, parent))
            return view;
    }
    // Tiles and single characters are the column's own pieces; rows come
    // from the factory.
    const std::shared_ptr<ClipboardItem> item = slot.item;
    const auto call = [this](const ItemAction& action, const std::shared_ptr<ClipboardItem>& target) {
        return itemAction(action, target->id());
    };
    if (slot.role == ColumnItemSlot::Role::singleCharacterTile) {
        auto* button = new SingleCharButton(rowServices_, item,
            {call(inputs_.onItemSelected, item), call(inputs_.onItemPinToggled, item), call(inputs_.onItemDeleted, item)},
            parent);
        button->watchSelection(selection_, inputs_.columnIndex, slot.itemIndex);
        button->setNumberBadge(ItemSelectionFlags::numberBadge(slot.itemIndex, environment_.columnShowsNumberBadges));
        return button;
    }
    if (slot.role == ColumnItemSlot::Role::tile) {
        auto* cell = new GridItemCell(rowServices_, item, slot.pinned, cellActions(item), parent);
        cell->watchSelection(selection_, inputs_.columnIndex, slot.itemIndex);
        cell->setPanelController(environment_.panelController);
        cell->setNumberBadge(ItemSelectionFlags::numberBadge(slot.itemIndex, environment_.columnShowsNumberBadges));
        return cell;
    }
    // A row the factory did not make ends up here without a view.
    return nullptr;
}

// Finds the item by id among the slots the body holds now. Null when it has left the column or is
// marked deleted, so an action run late does nothing.
std::shared_ptr<ClipboardItem> CategoryColumn::shownItem(const QUuid& id) const
{
    const ColumnScrollBody::Content& content = body_->content();
    for (const auto* group :
        {&content.leadingRows, &content.pinnedSingleCharacters, &content.pinnedRegular, &content.history})
        for (const ColumnItemSlot& slot : *group)
            if (slot.item && slot.item->id() == id)
                return slot.item->isDeleted() ? nullptr : slot.item;
    return nullptr;
}

// Binds a callback to an item's id instead of the item. The QPointer covers a column destroyed
// before the action runs, and shownItem covers an item that has gone. An unset callback gives an
// empty function, so the view can tell there is nothing to call.
std::function<void()> CategoryColumn::itemAction(const ItemAction& action, const QUuid& id)
{
    if (!action)
        return {};
    return [self = QPointer<CategoryColumn>(this), action, id] {
        if (!self)
            return;
        if (const std::shared_ptr<ClipboardItem> item = self->shownItem(id))
            action(item);
    };
}

void CategoryColumn::setClearConfirmation(std::function<bool(const QString&)> confirm)
{
    confirmClear_ = std::move(confirm);
}

ColumnLayoutInputs CategoryColumn::layoutInputs() const
{
    return {inputs_.title, inputs_.items, inputs_.pinnedExpandedSnapshot, inputs_.isHistoryColumn,
        inputs_.pinDisplayOverride, inputs_.searchPins};
}

// The history column never counts as having pins, whatever its items say; elsewhere the overrides
// are taken into account.
bool CategoryColumn::hasPinnedItems() const
{
    if (inputs_.isHistoryColumn)
        return false;
    return std::any_of(inputs_.items.begin(), inputs_.items.end(),
        [&](const auto& item) { return isPinnedWithOverride(*item, inputs_.pinDisplayOverride); });
}

void CategoryColumn::setInputs(Inputs inputs)
{
    // While the panel settles (live resize, History slide, hand-over pause)
    // a column that shows the same keeps its body and takes the new width only.
    if (hasInputs_ && ColumnChangeGate::isUnchanged(*services_.stagingDeadlines, inputs_, inputs)) {
        // Everything else in inputs_ keeps its earlier value, callbacks included.
        inputs_.columnWidth = inputs.columnWidth;
        inputs_.geometryPassOnly = inputs.geometryPassOnly;
        ++skippedRebuilds_;
        return;
    }
    // A switch between list and grid cross-fades the body, at once on battery power.
    const bool modeSwitch =
        hasInputs_ && inputs.viewMode != inputs_.viewMode && isVisible() && !services_.power->isOnBattery();
    // Grabbed while the body still shows the old mode; after applyLayout it would be too late. The
    // fade starts once the new content is in.
    const QPixmap before = modeSwitch ? body_->grab() : QPixmap();
    const Backdrop paintedBefore = backdrop();
    hasInputs_ = true;
    inputs_ = std::move(inputs);
    using namespace ColumnHeaderRules;
    // Clearing goes to requestClear, which asks first, rather than straight to onClearColumn.
    header_->setInputs({.title = inputs_.title,
        .showHistoryToggle = showsHistoryToggle(bool(inputs_.onToggleHistory), inputs_.isHistoryColumn, inputs_.columnIndex),
        .isHistoryColumn = inputs_.isHistoryColumn,
        .showViewModeToggle = ColumnViewModes::hasViewMode(inputs_.title),
        .viewMode = inputs_.viewMode,
        .onToggleHistory = inputs_.onToggleHistory,
        .onToggleViewMode = inputs_.onToggleViewMode,
        .onClearRequested = [this] { requestClear(); }});
    scrollMonitor_->setOnScrollOffsetUpdate(inputs_.onScrollOffsetUpdate);
    applyLayout();
    if (modeSwitch)
        SnapshotFade::start(*body_, before, viewModeSwitchDuration);
    // Any change of the token scrolls to the top; whether it grew or shrank has no meaning.
    if (inputs_.tabResetToken != lastTabResetToken_) {
        lastTabResetToken_ = inputs_.tabResetToken;
        body_->scrollToTop();
    }
    repaintIfChanged(paintedBefore);
}

CategoryColumn::Backdrop CategoryColumn::backdrop() const
{
    const bool columns = environment_.columnChromeMode == PanelChrome::Mode::columns;
    return {columns && inputs_.isHistoryColumn, columns && inputs_.showDivider};
}

void CategoryColumn::repaintIfChanged(Backdrop before)
{
    // The header and the body repaint what changes in them; the column
    // itself paints only its tint and divider, so a pass that leaves those
    // as they were damages nothing of its own.
    const Backdrop now = backdrop();
    if (now.tinted != before.tinted)
        update();
    else if (now.divider != before.divider)
        update(dividerRect());
}

QRect CategoryColumn::dividerRect() const
{
    return {width() - 1, 0, 1, height()};
}

// Turns the current inputs into slots and hands them to the body. The order matters: resolve fills
// memo_, updatePinnedInputs reads the pins from it, stale views go before setContent can reuse
// them, and the displayed height is read after pinned_ has its new inputs.
void CategoryColumn::applyLayout()
{
    const ColumnLayout& layout = memo_.resolve(layoutInputs());
    const bool grid = inputs_.viewMode == AppSettings::ColumnViewMode::grid;
    const auto regularRole = grid ? ColumnItemSlot::Role::tile : ColumnItemSlot::Role::row;
    const PinOverrides& overrides = inputs_.pinDisplayOverride;
    ColumnScrollBody::Content content;
    content.grid = grid;
    content.searching = inputs_.isSearching;
    content.hasPinnedSection = layout.hasPinnedSection;
    // A list shows leadingPins as rows outside the section; a grid leaves them out.
    if (!grid)
        content.leadingRows = slotsFor(layout.leadingPins, layout, overrides, ColumnItemSlot::Role::row);
    if (layout.hasPinnedSection) {
        content.pinnedSingleCharacters =
            slotsFor(layout.pinnedSingleChars, layout, overrides, ColumnItemSlot::Role::singleCharacterTile);
        content.pinnedRegular = slotsFor(layout.pinnedRegular, layout, overrides, regularRole);
    }
    content.history = slotsFor(layout.unpinned, layout, overrides, regularRole);
    updatePinnedInputs();
    if (viewsMadeWith_ && *viewsMadeWith_ != viewBasis())
        body_->discardViews();
    viewsMadeWith_ = viewBasis();
    pinnedBar_->setSuppressAnimation(inputs_.suppressReorderAnimation);
    pinnedBar_->setExpanded(inputs_.pinnedExpandedSnapshot);
    pinnedBar_->setSearching(inputs_.isSearching);
    // The history moves to its new order whenever another item comes first.
    const QUuid firstHistory = layout.unpinned.empty() ? QUuid() : layout.unpinned.front()->id();
    // The first layout never animates. Going from A, B to C, A, B does, as C now comes first;
    // losing B from the end does not.
    const bool animateHistory = laidOut_ && firstHistory != firstHistory_ && !inputs_.suppressReorderAnimation;
    firstHistory_ = firstHistory;
    laidOut_ = true;
    body_->setContent(std::move(content), animateHistory, pinned_.displayedHeight());
    updateWheelMonitor();
}

void CategoryColumn::updatePinnedInputs()
{
    pinned_.setInputs({inputs_.title, inputs_.viewMode, inputs_.columnWidth, memo_.layout().pinned,
        inputs_.pinnedExpandedSnapshot, inputs_.isSearching, inputs_.lastPinnedDeletionAt, inputs_.setPinnedExpanded});
}

// Sets the monitor's state from what the column knows. Expanding is allowed while the section is
// closed, is not already opening from a scroll and has pins.
void CategoryColumn::updateWheelMonitor()
{
    wheelMonitor_->setIsAtTop(atScrollTop_);
    wheelMonitor_->setIsHovered(columnHovered_);
    wheelMonitor_->setCanExpand(!inputs_.pinnedExpandedSnapshot && !pinned_.isExpandingFromScroll() && hasPinnedItems());
}

void CategoryColumn::togglePinnedSection()
{
    // An animation started here reaches startPinnedFrames through the callback; the height is also
    // pushed now, so a change without animation shows at once.
    pinned_.toggle();
    body_->setPinnedDisplayedHeight(pinned_.displayedHeight());
}

void CategoryColumn::expandPinnedFromScroll()
{
    pinned_.expandFromScroll();
    body_->setPinnedDisplayedHeight(pinned_.displayedHeight());
    // Expanding may no longer be allowed now, so the monitor has to be told.
    updateWheelMonitor();
}

void CategoryColumn::startPinnedFrames()
{
    // A token of 0 means no listener. A second animation joins the running one instead of adding
    // another.
    if (frameToken_)
        return;
    frameToken_ = services_.frames->addListener([this](const FrameClock::Frame&) {
        // Pushed before the check, so the final height is shown before the listener removes
        // itself.
        body_->setPinnedDisplayedHeight(pinned_.displayedHeight());
        if (!pinned_.isAnimating())
            stopPinnedFrames();
    });
}

void CategoryColumn::stopPinnedFrames()
{
    if (!frameToken_)
        return;
    // The token is zeroed before the clock is called, so a repeated stop finds nothing to remove.
    services_.frames->removeListener(std::exchange(frameToken_, 0));
}

// Moves a pin to one side of another, saves and shows the result. Both pins are expected to belong
// to this column; when PinReorder finds no move to make, nothing is stored or laid out again.
void CategoryColumn::reorderPins(
    const std::shared_ptr<ClipboardItem>& dragged, const std::shared_ptr<ClipboardItem>& target, DropEdge edge)
{
    // While a search narrows the column its pins are a part of the list;
    // renumbering a part would scatter the others, so nothing moves then.
    if (inputs_.isSearching)
        return;
    const ColumnLayout layout = makeColumnLayout(inputs_.items, inputs_.pinnedExpandedSnapshot, inputs_.isHistoryColumn,
        inputs_.pinDisplayOverride, inputs_.searchPins);
    const std::optional<PinReorder::Pins> moved = PinReorder::reordered(layout.pinned, dragged, target, edge);
    if (!moved)
        return;
    // The new order is carried by the pins' times, so these are assigned first, then saved, then
    // laid out. A failed save is logged and the column is laid out all the same.
    PinReorder::assignPinTimes(*moved, services_.clock->now());
    // Stored at once, so the order outlives a crash, and shown at once; the
    // pointer then hovers whatever pin the move put under it.
    if (ModelContext* context = dragged->modelContext(); context && !context->save())
        qWarning("[store] The new order of the pins could not be saved: %s",
            qUtf8Printable(context->lastError() ? context->lastError()->description() : QString()));
    applyLayout();
    HoverRefresh::refreshLater(this, *services_.clock);
}

void CategoryColumn::requestClear()
{
    // A confirmation waits for its answer, and another request may arrive meanwhile; it is
    // dropped.
    if (confirmationOpen_)
        return;
    confirmationOpen_ = true;
    const bool confirmed =
        confirmClear_ ? confirmClear_(inputs_.title) : clearConfirmation_->confirm(this, false, inputs_.title);
    confirmationOpen_ = false;
    if (confirmed && inputs_.onClearColumn)
        inputs_.onClearColumn();
}

// Scrolls the body so that the item selected by keyboard is in view. A selection in another
// column, or not made by keyboard, is ignored.
void CategoryColumn::followKeyboardSelection()
{
    if (!selection_ || !selection_->isKeyboardNavigating() || selection_->selectedColumnIndex() != inputs_.columnIndex)
        return;
    const std::optional<int> index = selection_->selectedItemIndex();
    const ClipboardItemList& visual = memo_.layout().visual;
    if (!index || *index < 0 || *index >= static_cast<int>(visual.size()))
        return;
    const QUuid id = visual[static_cast<std::size_t>(*index)]->id();
    // An item in view is left where it is, so moving among visible rows does not scroll.
    if (body_->isItemVisible(id))
        return;
    const auto edge = selection_->navRevealEdge() == PanelSelectionState::RevealEdge::top
        ? ColumnScrollBody::RevealEdge::top
        : ColumnScrollBody::RevealEdge::bottom;
    body_->revealItem(id, edge);
}

void CategoryColumn::panelDidHide()
{
    // The drag state and an open confirmation end with the panel; the
    // memo, monitors and pinned heights stay.
    confirmationOpen_ = false;
    clearPinDrag();
}

void CategoryColumn::clearPinDrag()
{
    draggedPin_.reset();
    setDropTarget(nullptr, std::nullopt);
    body_->setPinnedDropsEnabled(false);
    body_->setDimmedItem({});
}

void CategoryColumn::draggingItemChanged()
{
    const ItemDragState& drag = *services_.dragState;
    if (drag.isDragging()) {
        // Only a pin of this column can be moved inside it.
        const ClipboardItemList& pins = memo_.layout().pinned;
        const auto found =
            std::find_if(pins.begin(), pins.end(), [&](const auto& pin) { return pin->id() == drag.draggingItemID(); });
        // Null when the item is not a pin of this column; the body then takes no drops and gets a
        // null id to dim.
        draggedPin_ = found == pins.end() ? nullptr : *found;
        body_->setPinnedDropsEnabled(draggedPin_ != nullptr && !inputs_.isSearching);
        body_->setDimmedItem(draggedPin_ ? draggedPin_->id() : QUuid());
        return;
    }
    // The drag ended inside the panel with a target shown but no drop taken.
    if (drag.lastDropWasInsidePanel() && draggedPin_ && dropTarget_ && dropEdge_ && draggedPin_ != dropTarget_)
        reorderPins(draggedPin_, dropTarget_, *dropEdge_);
    clearPinDrag();
}

// Records where the pin would land and draws the bar there. Without a target, or when the body has
// no frame for it, the bar is taken away, though a given target stays recorded.
void CategoryColumn::setDropTarget(const std::shared_ptr<ClipboardItem>& target, std::optional<DropEdge> edge)
{
    dropTarget_ = target;
    dropEdge_ = edge;
    std::optional<QRectF> bar;
    if (target && edge) {
        if (const std::optional<QRect> frame = body_->pinnedFrame(target->id())) {
            const bool grid = inputs_.viewMode == AppSettings::ColumnViewMode::grid;
            bar = PinReorder::insertionBar(*frame, *edge, grid, target->isSingleCharacter(), body_->pinnedSectionSize());
        }
    }
    body_->setInsertionBar(bar);
}

// Picks the drop target as the drag moves over the pinned section. The point is in the section's
// coordinates, and single characters and regular pins form two groups that do not mix.
void CategoryColumn::pinnedDragMoved(QPoint sectionPoint)
{
    if (!draggedPin_)
        return;
    const bool draggedIsCharacter = draggedPin_->isSingleCharacter();
    if (const std::optional<ColumnScrollBody::PinnedHit> hit = body_->pinnedSlotAt(sectionPoint)) {
        // Pins of the other group never take the drop.
        if (hit->slot.item->isSingleCharacter() != draggedIsCharacter)
            return;
        const bool horizontal = inputs_.viewMode == AppSettings::ColumnViewMode::grid || draggedIsCharacter;
        // The point is made relative to the hit pin: (130, 48) over a pin at (100, 40) is (30, 8)
        // inside it. The horizontal flag is set for a grid and for single characters in either
        // mode.
        const DropEdge edge = PinReorder::edgeAt(sectionPoint - hit->frame.topLeft(), hit->frame.size(), horizontal);
        if (dropTarget_ != hit->slot.item || dropEdge_ != edge)
            setDropTarget(hit->slot.item, edge);
        return;
    }
    // Over the empty part of an area nothing targeted yet means: after its last pin.
    if (dropTarget_)
        return;
    // With a dragged character the area and the list are those of the characters; an empty group
    // has no last pin to follow.
    const ColumnLayout& layout = memo_.layout();
    const ClipboardItemList& group = draggedIsCharacter ? layout.pinnedSingleChars : layout.pinnedRegular;
    if (!group.empty() && body_->pinnedAreaRect(draggedIsCharacter).contains(sectionPoint))
        setDropTarget(group.back(), DropEdge::trailing);
}

// draggedPin_ stays, so coming back over the section picks a target again.
void CategoryColumn::pinnedDragLeft()
{
    setDropTarget(nullptr, std::nullopt);
}

void CategoryColumn::pinnedDropped()
{
    const std::shared_ptr<ClipboardItem> dragged = draggedPin_;
    const std::shared_ptr<ClipboardItem> target = dropTarget_;
    const std::optional<DropEdge> edge = dropEdge_;
    // Cleared before the move, so that draggingItemChanged, on the drag's end, finds no target and
    // does not move the pin a second time.
    setDropTarget(nullptr, std::nullopt);
    if (dragged && target && edge && dragged != target)
        reorderPins(dragged, target, *edge);
}

// Gives what is painted over the background: a black tint on a dark palette, a white one on a
// light palette, and the divider colour. What is not painted keeps its default value.
ColumnBackdropLook CategoryColumn::backdropLook() const
{
    const Backdrop painted = backdrop();
    ColumnBackdropLook look;
    if (painted.tinted) {
        const bool dark = SharedLook::appearanceOf(palette()) == SharedLook::Appearance::dark;
        look.tint = dark ? QColor(Qt::black) : QColor(Qt::white);
        look.tint.setAlphaF(dark ? darkTintOpacity : lightTintOpacity);
    }
    if (painted.divider)
        look.divider = SharedLook::primaryAt(palette(), dividerOpacity);
    return look;
}

// Paints in one of three ways: just the look over what lies beneath, a cached cut that already
// holds background and look, or the panel's picture followed by the look.
void CategoryColumn::paintEvent(QPaintEvent* event)
{
    const ColumnBackdropLook look = backdropLook();
    const bool background = paintsPanelBackground();
    if (!background && look.isEmpty())
        return;
    QPainter painter(this);
    const QRegion damaged = event->region() & rect();
    if (!background) {
        look.paint(painter, damaged, size());
        return;
    }
    const QImage& panel = panelBackdrop_->backdropPicture();
    // The panel's picture is in window coordinates. A column at x = 300 takes its cut from there,
    // or draws the picture shifted by -300.
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    const QImage& cut = backdropPicture_.picture(panel, QRect(origin, size()), look);
    if (!cut.isNull()) {
        SharedLook::copyPicture(painter, damaged, cut, QPointF(0, 0));
        return;
    }
    // Not cached (a fractional scale): the window's own copy, then the look.
    SharedLook::copyPicture(painter, damaged, panel, -origin);
    look.paint(painter, damaged, size());
}

void CategoryColumn::enterEvent(QEnterEvent*)
{
    // The pointer entering during the History slide is not taken.
    if (environment_.panelController && environment_.panelController->isHistoryToggling())
        return;
    columnHovered_ = true;
    updateWheelMonitor();
}

void CategoryColumn::leaveEvent(QEvent*)
{
    columnHovered_ = false;
    updateWheelMonitor();
}

void CategoryColumn::showEvent(QShowEvent*)
{
    updateWheelMonitor();
    wheelMonitor_->start();
}

void CategoryColumn::hideEvent(QHideEvent*)
{
    wheelMonitor_->stop();
    // Painted again at the next show: a hidden panel keeps none of it.
    backdropPicture_.release();
}
