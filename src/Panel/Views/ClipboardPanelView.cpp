/*
 * Builds the panel's contents and wires them to the state: the search bar, tabs, rows and keys
 * call helper objects or the state, and many of the resulting signals come back as a call of
 * relayout. That pass takes a layout decision for the current width, feeds the columns and then
 * places header, banner, tabs and columns. The decision stays in decision_, which the header, the
 * search hooks and the painting read, so they agree until the next pass. The constructor works in
 * a fixed order, since later steps use objects made by earlier ones.
 */
#include "Panel/Views/ClipboardPanelView.h"

#include "Panel/State/Layout/ColumnViewModes.h"

#include "Platform/Desktop/PowerSourceMonitor.h"
#include "Look/SharedLook.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/Columns/CategoryColumn.h"
#include "Panel/Columns/ColumnScrollBody.h"
#include "Panel/Columns/RowViewFactory.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/PreviewPresenter.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Drag/DragTemporaryFiles.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "Panel/State/Pointer/HoverMarkerStore.h"
#include "Panel/State/Selection/KeyboardNavigation.h"
#include "Panel/State/Selection/PanelKeyCommands.h"
#include "Panel/State/PanelNotificationReactions.h"
#include "Panel/State/PanelShowReactions.h"
#include "Panel/State/PanelViewWindow.h"
#include "Panel/State/Layout/PanelChrome.h"
#include "Panel/State/Layout/HistoryColumnToggle.h"
#include "Panel/State/Layout/HistoryToggleFades.h"
#include "Panel/State/Items/HistoryQuery.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Staging/ColumnItemsTrickle.h"
#include "Panel/State/Staging/ColumnPrebuild.h"
#include "Panel/State/Staging/ColumnSlot.h"
#include "Panel/State/Layout/PanelLayoutReactions.h"
#include "Panel/State/Actions/PanelColumnCallbacks.h"
#include "Panel/State/Actions/PanelHistoryClearing.h"
#include "Panel/State/Actions/PanelItemDeletion.h"
#include "Panel/State/Actions/PanelPinToggle.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/State/Selection/TabSelectionState.h"
#include "Panel/Views/ColumnGates.h"
#include "Panel/Views/ColumnRealizeGate.h"
#include "Panel/Views/ToastLabel.h"
#include "Panel/Views/EmptyStateView.h"
#include "Panel/Views/NoResultsView.h"
#include "Panel/Views/OpacityFade.h"
#include "Panel/Views/PanelBannerView.h"
#include "Panel/Views/PanelClearPrompts.h"
#include "Panel/Views/PanelItemDragHooks.h"
#include "Panel/Views/PanelPasteActions.h"
#include "Panel/Views/PanelPointerLayers.h"
#include "Panel/State/PanelHost.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Platform/Core/MemoryPressure.h"
#include "Recognition/Highlight/HighlightCacheService.h"
#include "Panel/Views/CharacterPalette.h"
#include "Panel/Views/EmojiPickerWindow.h"
#include "Panel/Views/PrimaryCursorTextField.h"
#include "Panel/Views/SearchBar.h"
#include "Panel/Views/SearchTextChangeHandler.h"
#include "Panel/Views/SearchTextObserver.h"
#include "Panel/Views/TabStrip.h"
#include "Platform/Core/Clock.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QShortcut>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

constexpr int headerHeight = 56;
constexpr int shortestHeight = 300;
} // namespace

// C++ initialises members in the order the class declares them, whatever the order here. So
// services_, labelEdits_ and swipes_ must be declared before rowServices_, query_ before state_,
// and state_ before the helpers that are built from it.
ClipboardPanelView::ClipboardPanelView(
    PanelController& controller, ModelContext& context, PanelServices services, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
    , labelEdits_(*services_.clock)
    , swipes_(*services_.clock, *services_.power)
    , rowServices_(RowServices::of(services_, labelEdits_, swipes_, rowImages_))
    , query_(new HistoryQuery(context, this))
    , state_(new ClipboardPanelViewState(controller, *query_, *services_.settings, *services_.fileAvailability, this))
    , reactions_(
          new PanelLayoutReactions(*state_, *services_.clock, *services_.stagingDeadlines, *services_.beforeWait, this))
    , deletion_(new PanelItemDeletion(*state_, *services_.clock, *services_.highlights, services_.monitor, this))
    , historyToggle_(new HistoryColumnToggle(*state_, *services_.clock, *services_.historyFades, *this, toggleTiming_, this))
    , tabStrip_(new TabStrip(this))
    , emptyState_(new EmptyStateView(this))
    , noResults_(new NoResultsView(this))
    , toast_(new ToastLabel(this))
    , chrome_(new PanelChrome(this))
{
    // Columns are made on demand through this factory. makeColumn reads members such as backdrop_
    // when it is called, so a column gets what is set by then.
    columns_ = std::make_unique<ColumnGates>(*this, [this](QWidget* parent) { return makeColumn(parent); });
    setMinimumHeight(shortestHeight);
    makePasteActions();
    makeItemActions();
    setAttribute(Qt::WA_TranslucentBackground);
    emptyState_->hide();
    noResults_->hide();
    noResults_->setAttribute(Qt::WA_TransparentForMouseEvents);
    buildHeader();
    // Needs the search bar, so it follows buildHeader. The host is passed as a function that reads
    // host_ on each call, which lets the host be set or changed after construction.
    pointerLayers_ = new PanelPointerLayers(*this, *searchBar_, state_->selectionState(), state_->hoverMarkerStore(),
        *services_.windowHints, *services_.clock, [this] { return host_; });
    makeKeyHandling();
    tabStrip_->hide();
    tabStrip_->onActivateTab = [this](const QString& title) {
        reactions_->selectTab(title);
        closeOpenSwipeRow();
    };
    tabStrip_->onToggleViewMode = [this] {
        if (const auto title = state_->queries().selectedTabTitle())
            ColumnViewModes::toggle(*services_.settings, *title);
        relayout();
    };
    toast_->hide();
    toast_->setAlignment(Qt::AlignCenter);
    toast_->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(state_, &ClipboardPanelViewState::categoriesChanged, this, &ClipboardPanelView::relayout);
    connect(state_, &ClipboardPanelViewState::modeFlagsChanged, this, &ClipboardPanelView::relayout);
    connect(state_, &ClipboardPanelViewState::isPinnedChanged, this, &ClipboardPanelView::updateHeader);
    connect(services_.historyFades, &HistoryToggleFades::searchBarOpacityChanged, this,
        [this](double opacity) { searchBar_->setContentOpacity(opacity); });
    connect(historyToggle_, &HistoryColumnToggle::collapsedChanged, this, &ClipboardPanelView::relayout);
    connect(historyToggle_, &HistoryColumnToggle::toggleEnded, this, &ClipboardPanelView::relayout);
    connect(state_, &ClipboardPanelViewState::toastMessageChanged, this, &ClipboardPanelView::showToast);
    connect(&state_->tabSelection(), &TabSelectionState::selectedCategoryChanged, this, &ClipboardPanelView::relayout);
    connect(services_.settings, &AppSettings::detectCodeChanged, state_, &ClipboardPanelViewState::handleDetectCodeChange);
    for (auto changed :
        {&AppSettings::filesViewModeChanged, &AppSettings::mediaViewModeChanged, &AppSettings::colorsViewModeChanged})
        connect(services_.settings, changed, this, &ClipboardPanelView::relayout);
    for (auto changed : {&AppSettings::isUpdateReadyChanged, &AppSettings::showUpdateSuccessBannerChanged})
        connect(services_.settings, changed, this, [this] {
            // The banner has to be exchanged before the layout pass, because relayout takes the
            // space below the header from the banner that is current then.
            updateBanner();
            relayout();
        });
    // Covers flags that were already set before the signals were connected. The view is not
    // visible yet, so this first banner appears without a fade.
    updateBanner();
    installCommandShortcuts();
    connect(
        services_.historyFades, &HistoryToggleFades::toggleProgressChanged, this, &ClipboardPanelView::fadeHistoryColumn);
    connect(&controller, &PanelController::inLiveResizeChanged, this, &ClipboardPanelView::relayout);
    // A hand-over of staged contents lays the columns out again.
    connect(&controller.columnItemsTrickle(), &ColumnItemsTrickle::generationChanged, this, &ClipboardPanelView::relayout);
    connect(&controller, &PanelController::isLockedInTabModeChanged, this, &ClipboardPanelView::relayout);
    connect(&controller, &PanelController::isLockedInCompactChanged, this, &ClipboardPanelView::relayout);
    // The history the store already holds is sorted into columns at once:
    // the warm-up lays the view out before its first show, and only columns
    // known then are built and realised before the shortcut is pressed.
    state_->rebuildCategories();
}

ClipboardPanelView::~ClipboardPanelView() = default;

void ClipboardPanelView::setWindow(PanelViewWindow* window)
{
    state_->setWindow(window);
}

QLineEdit* ClipboardPanelView::searchField() const
{
    return searchBar_->field();
}

// Makes the search bar and sends its text on a round trip: the bar writes it into the search
// state, the observer sees the change there, sets it on the bar and starts the search. Text set
// from elsewhere, such as a picked emoji, therefore takes the same path as typing.
void ClipboardPanelView::buildHeader()
{
    SearchBar::Actions actions;
    actions.onTextChange = [this](const QString& text) { state_->searchState().setText(text); };
    actions.onPinnedChange = [this](bool pinned) { state_->setIsPinned(pinned); };
    actions.onClearHistory = [this] { state_->requestClearHistory(); };
    searchBar_ = new SearchBar(actions, this);
    if (auto* field = qobject_cast<PrimaryCursorTextField*>(searchBar_->field()))
        field->setOnSubmit([this] { handleReturnKey(); });

    SearchTextChangeHandler::PanelHooks hooks;
    PanelController& controller = state_->controller();
    hooks.clearSelection = [this] { state_->selectionState().clearSelection(); };
    // navigation_ does not exist yet, as makeKeyHandling runs after the header is built. The hook
    // reads the member when it is called, so it must not run before construction has got that far.
    hooks.selectFirstSearchResult = [this] { navigation_->selectFirstResult(); };
    hooks.pasteText = [this](const QString& text) { paste_->pasteText(text); };
    hooks.setSearchRebuilding = [&controller](bool rebuilding) { controller.setIsSearchRebuilding(rebuilding); };
    hooks.noteSearchTextChanged = [&controller] { controller.noteSearchTextChanged(); };
    hooks.prepareSearch = [this](
                              auto cancelled, auto ready) { state_->prepareSearch(std::move(cancelled), std::move(ready)); };
    // Works in two steps: the categories are computed when the hook is called, and the function it
    // returns only installs them, so the caller chooses the moment. That function gives its result
    // away, so it is good for one call; a second one would install what the move left behind.
    hooks.computeCategories = [this] {
        // Moved through to the state: the result holds every column's items.
        return std::function<void()>(
            [this, categories = state_->computeCategories()]() mutable { state_->setSearchResult(std::move(categories)); });
    };
    hooks.applyResult = [this](const std::function<void()>& install, const QString& appliedText) {
        // Both values are set before the install, so that a layout pass started by it already
        // finds the animation suppressed and the applied text that tells whether the columns are
        // showing search results.
        state_->setSuppressRebucketAnimation(true);
        state_->setAppliedSearchText(appliedText);
        install();
    };
    hooks.isSingleColumnLayout = [this] { return decision_.mode != PanelChrome::Mode::columns; };
    hooks.setSearchText = [this](const QString& text) { state_->searchState().setText(text); };
    hooks.isEmojiMode = [this] { return state_->isEmojiMode(); };
    hooks.setEmojiMode = [this](bool on) { state_->setIsEmojiMode(on); };
    hooks.armHandoffPause = [this] { services_.stagingDeadlines->startHandoffPause(); };
    searchHandler_ = std::make_unique<SearchTextChangeHandler>(*this, hooks);
    searchObserver_ = new SearchTextObserver(
        state_->searchState(),
        [this](const QString&, const QString& text) {
            // The state is the source here: the bar follows it first, then the clear and pin areas
            // of the pointer layers, and only then does the search for the new text begin.
            searchBar_->setText(text);
            syncPointerLayers();
            searchHandler_->handleSearchTextChange(text);
        },
        this);
}

void ClipboardPanelView::installCommandShortcuts()
{
    // Ctrl+K asks to clear the history, Ctrl+P
    // pins the panel (not in the compact form), Ctrl+. and Ctrl+B collapse or
    // restore the History column.
    const auto add = [this](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        // The shortcuts work while the view or one of its children has the focus, so also while
        // the user types in the search field.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_K), [this] { state_->requestClearHistory(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { state_->togglePanelPinning(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Period), [this] { historyToggle_->requestHistoryToggle(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_B), [this] { historyToggle_->requestHistoryToggle(); });
}

void ClipboardPanelView::setPanelBackdrop(PanelBackdrop* backdrop)
{
    // Kept for columns built later, which get it in makeColumn; the loop below serves those that
    // exist already. A gate without a built column fails the cast and is passed over.
    backdrop_ = backdrop;
    searchBar_->setPanelBackdrop(backdrop);
    for (const ColumnRealizeGate* gate : columns_->gates())
        if (auto* column = qobject_cast<CategoryColumn*>(gate->content()))
            column->setPanelBackdrop(backdrop);
}

void ClipboardPanelView::fadeHistoryColumn(double progress)
{
    // The column itself fades (its gate shows nothing of its own), so that
    // it lets the panel's background through while it fades.
    QWidget* history = columns_->column(ColumnTitles::history);
    if (!history)
        return;
    // At both ends the effect is removed instead of being left at opacity 1 or 0, since a widget
    // with an effect is painted through an off-screen image. Hiding a collapsed column is left to
    // layOutColumns. In between, a progress of 0.25 gives an opacity of 0.75.
    if (progress <= 0 || progress >= 1) {
        history->setGraphicsEffect(nullptr);
        return;
    }
    // One effect serves all steps of a fade. The column owns it, and setting a null effect above
    // deletes it, so no pointer to it is kept here.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(history->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(history);
        history->setGraphicsEffect(effect);
    }
    effect->setOpacity(1 - progress);
}

void ClipboardPanelView::updateBanner()
{
    const AppSettings& settings = *services_.settings;
    const BannerChoice choice = bannerFor(settings.isUpdateReady(), settings.showUpdateSuccessBanner());
    // An unchanged choice is not enough to stop here: a banner must also exist exactly when one is
    // wanted. Otherwise the code goes on and puts the two in step.
    if (static_cast<int>(choice) == bannerChoice_ && (banner_ != nullptr) == (choice != BannerChoice::none))
        return;
    bannerChoice_ = static_cast<int>(choice);
    // Inserted and removed with an opacity transition, except at start-up
    // and on battery power.
    const bool animated = isVisible() && !services_.power->isOnBattery();
    // The old banner is handed to the fade, which deletes it. The member lets go of it at once, so
    // the next layout pass reserves no room for a banner that is on its way out.
    if (banner_)
        OpacityFade::fadeOutAndDelete(banner_, animated);
    banner_ = nullptr;
    if (choice == BannerChoice::none)
        return;
    const BannerType type = choice == BannerChoice::updateReady ? BannerType::updateReady : BannerType::updateSuccess;
    PanelBannerView::Actions actions;
    // The update-ready banner stays while the update waits; the other one
    // ends when the user closes it.
    if (type == BannerType::updateSuccess)
        actions.onDismiss = [this](bool) { services_.settings->setShowUpdateSuccessBanner(false); };
    else
        actions.onDismiss = [](bool) {};
    // "Restart to Update" installs only through an action an updater left.
    actions.installUpdateNow = [this] { return host_ && host_->installUpdateNow(); };
    actions.isOnBattery = [this] { return services_.power->isOnBattery(); };
    banner_ = new PanelBannerView(type, actions, services_.settings->fontSize(), this);
    OpacityFade::fadeIn(banner_, animated);
}

void ClipboardPanelView::updateHeader()
{
    // Uses the decision of the latest layout pass. relayout therefore stores the new one before it
    // calls this, while a mere change of the pin reuses the one in place.
    const bool compact = decision_.mode == PanelChrome::Mode::compact;
    searchBar_->setCompact(compact);
    searchBar_->setPinned(state_->isPinned());
    syncPointerLayers();
    // Clear Column is offered for the selected tab only, and only when it
    // has something to clear.
    if (decision_.mode == PanelChrome::Mode::tabs && state_->queries().selectedTabHasUnpinnedItems())
        searchBar_->setOnClearColumn([this] { state_->requestClearSelectedTab(); });
    else
        searchBar_->setOnClearColumn(nullptr);
}

void ClipboardPanelView::syncPointerLayers()
{
    // The search bar is built before the layers, so a call in between has nothing to update.
    if (pointerLayers_)
        pointerLayers_->setSearchBarControls(!state_->searchState().text().isEmpty(), state_->isPinned());
}

void ClipboardPanelView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        // Set before the call, so that another show event raised from within handleAppear does not
        // run it a second time.
        shownOnce_ = true;
        show_->handleAppear();
    }
}

void ClipboardPanelView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ClipboardPanelView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new palette may switch between light and dark; the tabs get that from isDark during the
    // layout pass, so a repaint alone would leave them with the old look.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        relayout();
}

bool ClipboardPanelView::isDark() const
{
    return SharedLook::appearanceOf(palette()) == SharedLook::Appearance::dark;
}

QList<CategoryColumn*> ClipboardPanelView::shownColumns() const
{
    return columns_->shownColumns();
}

QString ClipboardPanelView::toastText() const
{
    // The label keeps its last text when it is hidden, so visibility decides. isHidden looks at
    // the label itself, which makes the answer right even while the whole panel is not on screen.
    return toast_->isHidden() ? QString() : toast_->text();
}

CategoryColumn* ClipboardPanelView::makeColumn(QWidget* parent)
{
    // Sets what all columns share and what stays the same for a column's life. What differs
    // between columns or changes with a layout pass comes later through the inputs that
    // syncColumnViews builds.
    auto* column = new CategoryColumn(services_, rowServices_, parent);
    column->setPanelBackdrop(backdrop_);
    column->setSelectionState(&state_->selectionState());
    column->setHoverMarkerStore(&state_->hoverMarkerStore());
    column->setViewFactory(
        makeRowViewFactory(column, &state_->selectionState()), makeRowViewRebinder(column, &state_->selectionState()));
    return column;
}

void ClipboardPanelView::stageColumnContents(int activeIndex)
{
    // The column in front shows new contents at once; the others keep what
    // they show until the staging hands it over, one column per step.
    // Side by side every column is in front.
    const CategoryEntries& visible = state_->cachedCategories().visible;
    std::vector<ColumnItemsTrickle::Column> contents;
    contents.reserve(visible.size());
    for (const CategoryEntry& entry : visible)
        contents.push_back({entry.title, entry.items});
    // Stays unset side by side, and also when the active index lies outside the list, as it does
    // with no visible columns. Otherwise it names the one column that skips the waiting.
    std::optional<QString> live;
    if (decision_.mode != PanelChrome::Mode::columns && activeIndex >= 0 && activeIndex < static_cast<int>(visible.size()))
        live = visible[static_cast<std::size_t>(activeIndex)].title;
    PanelController& controller = state_->controller();
    controller.columnItemsTrickle().stage(contents, {}, {}, !state_->appliedSearchText().isEmpty(),
        state_->pinnedExpandedCategories(), live, controller.columnStagingOrder());
}

// Feeds the visible columns from what the staging currently gives out, so a column may be handed
// older items than the state holds. When the staging hands over newer ones, generationChanged
// starts another layout pass, and that brings them here.
void ClipboardPanelView::syncColumnViews()
{
    const CategoryEntries& visible = state_->cachedCategories().visible;
    const PanelChrome::Mode mode = decision_.mode;
    const bool single = mode != PanelChrome::Mode::columns;
    const int active = state_->queries().activeColumnIndex(mode);
    PanelController& controller = state_->controller();
    // Must come before the loop, which reads the snapshots of this staging.
    stageColumnContents(active);
    ColumnEnvironment environment;
    environment.panelController = &controller;
    environment.panelChrome = chrome_;
    environment.columnChromeMode = mode;
    QSet<QString> titles;
    QSet<QString> clearable;
    for (const ColumnSlot& slot : columnSlots(visible, active, single)) {
        const QString& title = slot.category;
        titles.insert(title);
        // Items, search flag and pinned expansion are all taken from the snapshot when there is
        // one, and all from the state when there is none. Mixing the two would give a column that
        // still waits for its items the flags of contents it does not show yet.
        const std::optional<ColumnItemsSnapshot> snapshot = controller.columnItemsTrickle().snapshot(title);
        const ClipboardItemList& items = snapshot ? snapshot->items : slot.items;
        // Alone, the column in front carries the digits of Ctrl+1…9; side by
        // side, the History column does (those keys paste from it).
        const bool focused = single && slot.index == active;
        // environment is reused for all slots, so these two fields are set anew in each round;
        // otherwise a column would inherit them from the one before.
        environment.columnCompactStyle = mode == PanelChrome::Mode::compact && focused;
        environment.columnShowsNumberBadges = single ? focused : title == ColumnTitles::history;
        CategoryColumn::Inputs inputs;
        inputs.title = title;
        inputs.items = items;
        inputs.columnWidth = decision_.columnWidth;
        // The slot's own index, not the position in this loop: in the single-column forms the
        // active slot was moved to the end.
        inputs.columnIndex = slot.index;
        inputs.isHistoryColumn = title == ColumnTitles::history;
        // The last column gets no divider: of four columns side by side, those with index 0 to 2
        // have one and index 3 has none.
        inputs.showDivider = !single && slot.index + 1 < static_cast<int>(visible.size());
        inputs.isSearching = snapshot ? snapshot->isSearching : !state_->appliedSearchText().isEmpty();
        inputs.suppressReorderAnimation = state_->suppressRebucketAnimation();
        // While the panel settles, a column that shows the same only takes its new width.
        inputs.geometryPassOnly = decision_.transient;
        inputs.pinDisplayOverride = state_->pinDisplayOverride();
        inputs.lastPinnedDeletionAt = state_->lastPinnedDeletionAt();
        // A title without a token counts as 0, so its first selection, which makes the token 1,
        // already reaches the column as a change.
        inputs.tabResetToken = state_->tabSelection().resetTokens().value(title, 0);
        // The rows carry positions in the order the arrow keys and Return use.
        inputs.pinnedExpandedSnapshot = snapshot ? snapshot->pinnedExpanded : state_->isPinnedExpanded(title);
        if (mode == PanelChrome::Mode::compact && inputs.isHistoryColumn)
            inputs.searchPins = state_->historyLeadingPins();
        // The column keeps these callbacks beyond the loop, so they copy the title; the slot it
        // refers to is gone by the time they run.
        inputs.setPinnedExpanded = [this, title](bool expanded) { columnCallbacks_->setPinnedExpanded(title, expanded); };
        inputs.onToggleHistory = [this] { historyToggle_->requestHistoryToggle(); };
        inputs.onItemSelected = [this](const std::shared_ptr<ClipboardItem>& item) { paste_->pasteItem(item, true); };
        inputs.onPasteString = [this](const QString& text) { paste_->pasteText(text); };
        inputs.onItemDeleted = [this](const std::shared_ptr<ClipboardItem>& item) { deletion_->deleteItem(item); };
        inputs.onItemPinToggled = [this](const std::shared_ptr<ClipboardItem>& item) { pinToggle_->togglePin(item); };
        inputs.onScrollOffsetUpdate = [this] { columnCallbacks_->handleColumnScroll(); };
        if (ColumnViewModes::hasViewMode(title)) {
            inputs.viewMode = ColumnViewModes::viewMode(*services_.settings, title);
            inputs.onToggleViewMode = [this, title] { ColumnViewModes::toggle(*services_.settings, title); };
        }
        inputs.onClearSelection = [this] { columnCallbacks_->clearSingleColumnSelection(); };
        // Looks at the items handed to the column, not at the state's latest ones, so that
        // clearing is offered for what the user can see.
        const bool hasUnpinned = std::any_of(items.begin(), items.end(), [](const auto& item) { return !item->isPinned(); });
        if (hasUnpinned) {
            clearable.insert(title);
            // Copies the list as well: the callback clears the items shown in this pass, even if
            // the state has received others in the meantime.
            inputs.onClearColumn = [this, title, items] { columnCallbacks_->clearShownColumn(title, items); };
        }
        // Side by side every column is built at once; alone, only the one
        // in front is, and the others when the pre-build realises them.
        columns_->feed(title, controller.columnPrebuild().flag(title), !single || focused, environment, std::move(inputs));
    }
    chrome_->setClearableCategories(clearable);
    // Needs the full set of shown titles, so it can only follow the loop.
    columns_->keepOnly(titles);
}

// Works from top to bottom: header, banner and tabs each take their strip and lower the top of
// what is left, and the columns get the rest. The columns are fed before anything is placed, since
// placing them needs their gates.
void ClipboardPanelView::relayout()
{
    // Taken while decision_ and the geometry of the last pass still hold. repaintHeaderLine
    // compares it with the new line at each exit of this method.
    const HeaderLine lineBefore = headerLine();
    const QRect bounds = rect();
    decision_ = reactions_->decide(bounds.width());
    reactions_->applyLayout(decision_);
    syncColumnViews();

    updateHeader();
    // headerLine uses the same two insets, so a change here has to be made there too. In a panel
    // 400 wide the bar gets 388 in the compact form and 364 otherwise.
    const int inset = decision_.mode == PanelChrome::Mode::compact ? 6 : 18;
    const int barHeight = searchBar_->sizeHint().height();
    searchBar_->setGeometry(inset, (headerBottom() - barHeight) / 2, bounds.width() - 2 * inset, barHeight);
    int top = headerBottom();
    if (banner_) {
        // heightForWidth returns -1 for a widget whose height does not depend on its width; the
        // size hint is used then. A banner 40 high under a header of 56 moves top to 104, which
        // includes the gap of 8.
        const int bannerHeight = banner_->heightForWidth(bounds.width() - 2 * inset) > 0
            ? banner_->heightForWidth(bounds.width() - 2 * inset)
            : banner_->sizeHint().height();
        banner_->setGeometry(inset, top, bounds.width() - 2 * inset, bannerHeight);
        top += bannerHeight + 8;
    }
    QRect area = bounds.adjusted(0, top, 0, 0);
    const CategoryCache& categories = state_->cachedCategories();
    const bool empty = categories.all.empty();
    emptyState_->setVisible(empty);
    // With no categories at all the pass ends here, so this branch itself has to hide what the
    // lines below would have placed or hidden. Without that, tabs and columns of an earlier pass
    // would stay over the empty state.
    if (empty) {
        emptyState_->setGeometry(area);
        tabStrip_->hide();
        noResults_->hide();
        for (QWidget* gate : columns_->gates())
            gate->hide();
        repaintHeaderLine(lineBefore);
        return;
    }
    const bool tabs = decision_.mode == PanelChrome::Mode::tabs;
    tabStrip_->setVisible(tabs && !categories.tabs.empty());
    // layOutTabs takes area by reference and cuts its strip off the top, so it has to run before
    // the columns are placed.
    if (!tabStrip_->isHidden())
        layOutTabs(area);
    layOutColumns(area);
    const bool singleColumn = decision_.mode != PanelChrome::Mode::columns;
    // Categories exist at this point, but none of them has a tab. Side by side the message stays
    // hidden whatever the tabs are.
    noResults_->setVisible(singleColumn && categories.tabs.empty());
    noResults_->setGeometry(area);
    // Columns may have been created after this view and would then lie above it. It lets the mouse
    // through, as set in the constructor, so it does not block what it covers.
    noResults_->raise();
    repaintHeaderLine(lineBefore);
}

ClipboardPanelView::HeaderLine ClipboardPanelView::headerLine() const
{
    const int inset = decision_.mode == PanelChrome::Mode::compact ? 6 : 18;
    // The line is the lowest pixel row of the header, y 55 for a header of 56. It is marked as not
    // shown while a banner is there, so a banner coming or going also counts as a change.
    return {QRect(inset, headerBottom() - 1, width() - 2 * inset, 1), banner_ == nullptr};
}

void ClipboardPanelView::repaintHeaderLine(const HeaderLine& before)
{
    // The children repaint what they cover when they move, show or change;
    // of the view's own paint only the line under the header can change
    // with a layout pass, so a keystroke does not damage the whole panel.
    const HeaderLine now = headerLine();
    // Both places are repainted: the old one to wipe the line away and the new one to draw it.
    if (now != before)
        update(QRegion(before.rect) + now.rect);
}

void ClipboardPanelView::layOutTabs(QRect& area)
{
    const CategoryCache& categories = state_->cachedCategories();
    const ColumnQueries queries = state_->queries();
    QStringList titles;
    for (const CategoryEntry& entry : categories.tabs)
        titles << entry.title;
    // The index is used on titles below, so that list must keep the order and length of
    // categories.tabs.
    const auto selected = queries.selectedTabIndex();
    tabStrip_->setTabs(titles, selected, isDark());
    tabStrip_->setColumnWidth(decision_.columnWidth);
    const QString selectedTitle = selected ? titles.at(*selected) : QString();
    tabStrip_->setViewModeToggle(
        ColumnViewModes::hasViewMode(selectedTitle), ColumnViewModes::isGrid(*services_.settings, selectedTitle));
    // Only the place and width come from the area; the strip keeps its own height, and the next
    // line takes exactly that much from the columns.
    tabStrip_->setGeometry(area.left(), area.top(), area.width(), tabStrip_->height());
    area.setTop(area.top() + tabStrip_->height());
}

void ClipboardPanelView::layOutColumns(const QRect& area)
{
    const CategoryEntries& visible = state_->cachedCategories().visible;
    const PanelChrome::Mode mode = decision_.mode;
    const bool single = mode != PanelChrome::Mode::columns;
    const int active = state_->queries().activeColumnIndex(mode);
    const bool historyCollapsed = state_->controller().isHistoryCollapsed();
    double x = area.left();
    for (std::size_t i = 0; i < visible.size(); ++i) {
        // syncColumnViews has fed each of these titles earlier in the same pass, so they have
        // their gates by now.
        QWidget* view = columns_->gate(visible[i].title);
        // Only a History column in first place, side by side, can be collapsed. It is skipped
        // before x moves on, so the next column starts at the left edge.
        const bool collapsedHistory = !single && i == 0 && historyCollapsed && visible[i].title == ColumnTitles::history;
        const bool shown = single ? static_cast<int>(i) == active : !collapsedHistory;
        view->setVisible(shown);
        if (!shown)
            continue;
        const double width = single ? area.width() : decision_.columnWidth;
        // The two edges are rounded, not the width, so that neighbours meet without gap or
        // overlap. Three columns of 100.4 begin at 0, 100 and 201 and are 100, 101 and 100 wide.
        view->setGeometry(int(std::round(x)), area.top(), int(std::round(x + width)) - int(std::round(x)), area.height());
        if (!single)
            x += width;
    }
}

void ClipboardPanelView::showToast()
{
    const auto& message = state_->toastMessage();
    if (!message) {
        toast_->hide();
        return;
    }
    // Read before show changes it, since it decides whether a timer starts. A text at 0 s and
    // another at 1.5 s share the first timer, and both are gone at 2 s.
    const bool wasShown = !toast_->isHidden();
    toast_->setText(*message);
    QFont font = toast_->font();
    font.setPointSizeF(12);
    font.setWeight(QFont::Medium);
    toast_->setFont(font);
    toast_->adjustSize();
    // The text is centred, so the extra size leaves 12 pixels at its left and right and 6 above
    // and below. The toast sits 24 pixels above the lower edge of the view.
    const QSize size = toast_->sizeHint() + QSize(24, 12);
    toast_->setGeometry((width() - size.width()) / 2, height() - 24 - size.height(), size.width(), size.height());
    toast_->show();
    toast_->raise();
    // The timer starts when the toast appears; a new text keeps it.
    if (!wasShown) {
        // The clock may call back after the view is gone, hence the guarded pointer. The callback
        // clears the message in the state, whose signal leads back to this method to hide the
        // label.
        const QPointer<ClipboardPanelView> self(this);
        services_.clock->scheduleOnce(2s, [self] {
            if (self)
                self->state_->setToastMessage(std::nullopt);
        });
    }
}

int ClipboardPanelView::headerBottom() const
{
    // A bar taller than the header (its regular sizes, a larger font) makes
    // the header grow instead of overlapping what lies below.
    return std::max(headerHeight, searchBar_->sizeHint().height());
}

void ClipboardPanelView::paintEvent(QPaintEvent* event)
{
    // The divider under the search bar; it keeps its place, invisible, while
    // a banner shows.
    const HeaderLine divider = headerLine();
    // Limited to the damaged part of the line, and empty while a banner shows, so that nothing is
    // drawn for it then.
    const QRegion dividerDamage = divider.shown ? event->region() & divider.rect : QRegion();
    // Hosted, most repaints lie under the children only: nothing of the
    // view's own to paint, no painter to set up.
    if (!isWindow() && dividerDamage.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hosted, the panel window paints the background; alone (tests, tools)
    // the view paints its own.
    if (isWindow()) {
        const double radius = LayoutModes::cornerRadius(decision_.mode == PanelChrome::Mode::compact);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, palette().color(QPalette::Window));
    }
    SharedLook::fillInBands(painter, dividerDamage, SharedLook::primaryAt(palette(), 0.15));
}

void ClipboardPanelView::hidePanel()
{
    // Through the shell, which gives the focus back; alone, the window only.
    if (host_)
        host_->hidePanel(true);
    else
        window()->hide();
}

void ClipboardPanelView::makePasteActions()
{
    // The paste actions reach the panel through these functions. host_ is tested on each call
    // because the view can run without a host; there is no previous application and no leftover
    // modifier then.
    PanelPasteActions::Host host;
    host.isPanelPinned = [this] { return state_->isPinned(); };
    host.showToast = [this](const QString& text) { state_->setToastMessage(text); };
    host.previousApp = [this] { return host_ ? host_->previousApp() : std::nullopt; };
    host.hidePanel = [this] { hidePanel(); };
    // Asks the system which keys are held at this moment; keyboardModifiers would tell only what
    // the last event received by the application said.
    host.modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    host.residualModifiers = [this] { return host_ ? host_->residualHotkeyModifiers() : Qt::NoModifier; };
    paste_ = std::make_unique<PanelPasteActions>(context_, services_, std::move(host));
}

void ClipboardPanelView::makeItemActions()
{
    pinToggle_ = new PanelPinToggle(*state_, context_, *services_.clock, services_.monitor, this);
    clearing_ =
        new PanelHistoryClearing(*state_, context_, *services_.highlights, *services_.linkMetadata, services_.monitor, this);
    // Works on clearing_, so it has to be made after it.
    new PanelClearPrompts(*state_, *clearing_, this);
    PanelColumnCallbacks::Hooks hooks;
    // Gives the pointer in the widget's own coordinates, and nothing for an object that is not a
    // widget.
    hooks.pointerInWindow = [](QObject* window) -> std::optional<QPointF> {
        auto* widget = qobject_cast<QWidget*>(window);
        if (!widget)
            return std::nullopt;
        return QPointF(widget->mapFromGlobal(QCursor::pos()));
    };
    hooks.relayout = [this] { relayout(); };
    hooks.clearColumn = [this](
                            const QString& title, const ClipboardItemList& items) { clearing_->clearColumn(title, items); };
    columnCallbacks_ =
        new PanelColumnCallbacks(*state_, *services_.clock, state_->hoverMarkerStore(), std::move(hooks), this);
}

// Builds the objects in the order they depend on each other: show_ is given navigation_, and
// notifications_ is given show_. The monitors are not started here but in prepareMonitors, which
// is handed to show_.
void ClipboardPanelView::makeKeyHandling()
{
    navigation_ = std::make_unique<KeyboardNavigation>(*state_, *this);
    keys_ = std::make_unique<PanelKeyCommands>(*state_, *this, [this] {
        // The palette is made on the first request and then reused; its open replaces a picker
        // that is still there. The chosen emoji becomes the search text in the state, from where
        // it starts a search like typed text.
        if (!palette_)
            palette_ = new CharacterPalette(*services_.clipboard, this);
        // The frameless panel's geometry, not its frame geometry: Qt takes the
        // frame's margins from the window manager's frame, which may still be
        // 1x1 just after the first show.
        palette_->open([this](const QString& emoji) { state_->searchState().setText(emoji); }, window()->geometry());
    });
    dragHooks_ = new PanelItemDragHooks(*this, state_->hoverMarkerStore(), context_, state_->controller(), services_,
        rowServices_, [this] { return host_; });
    const auto prepareMonitors = [this] {
        swipes_.startMonitoring();
        dragHooks_->attach();
        services_.dragFiles->purgeStaleDragFiles();
    };
    show_ = new PanelShowReactions(
        *state_, *services_.clock, *services_.stagingDeadlines, *navigation_, *deletion_, *this, prepareMonitors, this);
    notifications_ = new PanelNotificationReactions(
        *state_, *show_, *this, [this](const QString& title) { reactions_->selectTab(title); }, this);

    // With the focus in the field, key presses go there first. The filter lets eventFilter take
    // arrows and Escape before the field can use them.
    searchField()->installEventFilter(this);
}

bool ClipboardPanelView::isLabelEditing() const
{
    return labelEdits_.isEditing();
}

bool ClipboardPanelView::isLabelEditPending() const
{
    return labelEdits_.isEditPending();
}

void ClipboardPanelView::endLabelEdit()
{
    labelEdits_.setIsEditing(false);
}

void ClipboardPanelView::closeOpenSwipeRow()
{
    swipes_.closeOpenRow();
}

bool ClipboardPanelView::isSearchFocused() const
{
    return searchField()->hasFocus();
}

void ClipboardPanelView::pasteItem(const std::shared_ptr<ClipboardItem>& item)
{
    paste_->pasteItem(item, false);
}

void ClipboardPanelView::hidePreview()
{
    PreviewPresenter::current().hide(false);
}

void ClipboardPanelView::updateNumberShortcutBadges()
{
    if (host_)
        host_->updateNumberShortcutBadges();
}

// Drops what can be built again when the panel next shows: row views, decoded images, highlights
// held in memory and the window's pixels. Giving the heap back comes last, because only memory
// freed by the steps before it can be returned.
void ClipboardPanelView::releaseShownOnly()
{
    // The search goes through all levels of children, so it also finds columns that sit inside
    // their gates, shown or not.
    for (CategoryColumn* column : findChildren<CategoryColumn*>())
        column->body()->releaseHistoryViews();
    services_.images->releaseDecoded();
    rowImages_.clear();
    services_.highlights->resetMemoryCache();
    if (PanelViewWindow* window = state_->window())
        window->releasePixels();
    // The allocator keeps what was freed for reuse unless asked to give it back.
    MemoryPressure::returnFreeHeap();
}

void ClipboardPanelView::focusSearch()
{
    // With this focus reason QLineEdit leaves its text unselected, whereas a focus by Tab would
    // select all of it and the next key would replace it.
    if (!searchField()->hasFocus())
        searchField()->setFocus(Qt::OtherFocusReason);
}

void ClipboardPanelView::handleReturnKey()
{
    keys_->handleReturnKey();
}

// Shared by the search field's filter and the view's own key handler. True means the key is used
// up, false lets it go on, so Shift+Left still selects text in the field. The keypad flag is
// ignored, because Qt sets it for arrows on the number pad.
bool ClipboardPanelView::handleNavigationKey(const QKeyEvent& event)
{
    // Shift, Ctrl and the other modifiers leave the arrows to the field
    // (selecting text, moving by words).
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        return navigation_->handleVerticalArrowKey(event.key() == Qt::Key_Down);
    case Qt::Key_Left:
    case Qt::Key_Right:
        return navigation_->handleHorizontalArrowKey(event.key() == Qt::Key_Right);
    case Qt::Key_Escape:
        return keys_->handleEscapeKey();
    default:
        return false;
    }
}

bool ClipboardPanelView::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the key from the field; otherwise one press would both move the
    // selection and the text cursor. Keys that navigation turns down take the normal way below.
    if (watched == searchField() && event->type() == QEvent::KeyPress
        && handleNavigationKey(static_cast<const QKeyEvent&>(*event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void ClipboardPanelView::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Reached for keys that no child has used up. Return and Enter count only without modifiers,
    // and a Return that the key commands turn down goes on like any other key.
    if (handleNavigationKey(*event)
        || (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && keys_->handleReturnKey()))
        return;
    const QString text = event->text();
    // Judges the text the key produces, not its code: a, 7 and + count, while a space or a control
    // character does not. The key still goes to the base class afterwards, so it is not used up
    // here.
    if (!text.isEmpty() && (text.front().isLetterOrNumber() || text.front().isPunct() || text.front().isSymbol()))
        keys_->handlePrintableKey();
    QWidget::keyPressEvent(event);
}
