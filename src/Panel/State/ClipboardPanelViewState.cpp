/*
 * Holds the panel's item list and the columns computed from it. Data runs one way: the query's
 * items become an ordered display list, that list becomes unsearched columns, and a search narrows
 * these into the categories that are stored and announced with categoriesChanged. Replacing the
 * list or the pin overrides only drops the kept unsearched columns, so a caller must compute and
 * store categories afterwards. Computing reads the live text of the search field, while layout
 * reads the separately set applied text.
 */
#include "Panel/State/ClipboardPanelViewState.h"

#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/State/Items/HistoryQuery.h"
#include "Panel/State/Layout/PanelChrome.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/State/Search/SearchTextPrewarm.h"
#include "Panel/State/Selection/TabSelectionState.h"
#include "Platform/Store/ModelContext.h"

namespace {

// Order counts as well as content: A, B against B, A is a difference. The pointer test comes first
// and spares the id lookup for items that are the same object.
bool sameIdentifiers(const ClipboardItemList& a, const ClipboardItemList& b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) { return x == y || x->id() == y->id(); });
}

} // namespace

ClipboardPanelViewState::ClipboardPanelViewState(PanelController& controller, HistoryQuery& query,
    const AppSettings& settings, FileAvailabilityService& availability, QObject* parent)
    : QObject(parent)
    , controller_(controller)
    , query_(query)
    , settings_(settings)
    , availability_(availability)
    , panelChrome_(new PanelChrome(this))
    , searchState_(new SearchFieldState(QString(), this))
    , tabSelection_(new TabSelectionState(std::nullopt, this))
    , selectionState_(new PanelSelectionState(this))
    , prewarm_(new SearchTextPrewarm(this))
    , matcher_(new SearchMatcher(this))
{
    // The controller owns the pinned state, so its signal is passed straight on. setIsPinned here
    // emits nothing itself.
    connect(&controller_, &PanelController::isPinnedChanged, this, &ClipboardPanelViewState::isPinnedChanged);
    // Only drops the kept columns; they are made again at the next unsearchedColumns call, and
    // nobody is notified from here.
    connect(&query_.context(), &ModelContext::attributeChanged, this, [this](PersistentModel*, int attribute) {
        using Key = ClipboardItem::Key;
        if (attribute == Key::itemType || attribute == Key::isPinned || attribute == Key::codeAsText)
            unsearched_.reset();
    });
}

ClipboardPanelViewState::~ClipboardPanelViewState() = default;

void ClipboardPanelViewState::setCachedCategories(CategoryCache categories)
{
    cachedCategories_ = std::move(categories);
    // Recorded before the signal, so that setSearchResult later compares with the flags this very
    // layout used.
    laidOutWith_ = LaidOutWith{!appliedSearchText_.isEmpty(), suppressRebucketAnimation_};
    emit categoriesChanged();
}

void ClipboardPanelViewState::setSearchResult(CategoryCache categories)
{
    // Equal columns alone are not enough. Going from no search to a first letter that matches
    // everything keeps the columns but changes the searching flag, so the view must still lay out
    // again; a second letter that drops nothing ends here.
    if (laidOutWith_ == LaidOutWith{!appliedSearchText_.isEmpty(), suppressRebucketAnimation_}
        && categories == cachedCategories_)
        return;
    setCachedCategories(std::move(categories));
}

void ClipboardPanelViewState::setCachedFilteredItems(ClipboardItemList items)
{
    // Stores without notifying; the shown columns stay as they were until new ones are computed
    // and set.
    cachedFilteredItems_ = std::move(items);
    unsearched_.reset();
}

void ClipboardPanelViewState::setPinDisplayOverride(const PinOverrides& overrides)
{
    pinDisplayOverride_ = overrides;
    unsearched_.reset();
}

const ColumnBucketing::Unsearched& ClipboardPanelViewState::unsearchedColumns() const
{
    const qint64 limit = settings_.historyLimit();
    const bool detectCode = settings_.detectCode();
    // The settings are compared at each use instead of being watched, so a changed history limit
    // or code detection takes effect on the next call without a separate reset.
    if (!unsearched_ || unsearched_->historyLimit != limit || unsearched_->detectCode != detectCode)
        unsearched_ = {
            ColumnBucketing::unsearched(cachedFilteredItems_, pinDisplayOverride_, limit, detectCode), limit, detectCode};
    return unsearched_->columns;
}

CategoryCache ClipboardPanelViewState::computeCategories() const
{
    // Must run first: it guarantees that unsearched_ holds a value, which the arguments below read
    // without a check.
    const ColumnBucketing::Unsearched& unsearched = unsearchedColumns();
    return ColumnBucketing::computeCategories(
        {cachedFilteredItems_, pinDisplayOverride_, searchState_->text(), unsearched_->historyLimit, unsearched_->detectCode,
            [this](const ClipboardItemList& items, const QString& text) { return matcher_->filter(items, text); }},
        unsearched);
}

void ClipboardPanelViewState::prepareSearch(SearchMatcher::Cancellation cancelled, std::function<void()> ready)
{
    // Takes the same list and live text that computeCategories reads. If either changes before
    // ready runs, the prepared search no longer matches what will be computed.
    matcher_->prepare(cachedFilteredItems_, searchState_->text(), std::move(cancelled), std::move(ready));
}

DisplayItemOrder::DisplayItems ClipboardPanelViewState::computeDisplayItems() const
{
    return DisplayItemOrder::computeDisplayItems(availability_, query_.items(), pendingDeletionIds_, pinDisplayOverride_);
}

ClipboardItemList ClipboardPanelViewState::foldedDuplicates(const ClipboardItemList& items) const
{
    if (!DisplayItemOrder::containsMultiFileItem(items))
        return {};
    return DisplayItemOrder::foldedDuplicates(items, computeDisplayItems().duplicatesByRepresentative);
}

ClipboardItemList ClipboardPanelViewState::historyLeadingPins() const
{
    return queries().historyLeadingPins(appliedSearchText_, pinDisplayOverride_);
}

bool ClipboardPanelViewState::isPinnedExpanded(const QString& title) const
{
    // The stored set is left alone during a search, so the sections fold back to their earlier
    // state once the applied text is empty.
    return !appliedSearchText_.isEmpty() || pinnedExpandedCategories_.contains(title);
}

ColumnLayout ClipboardPanelViewState::columnLayout(const QString& title, const ClipboardItemList& items) const
{
    const bool isHistory = title == ColumnTitles::history;
    return makeColumnLayout(items, isPinnedExpanded(title), isHistory, pinDisplayOverride_,
        isHistory ? historyLeadingPins() : ClipboardItemList());
}

ClipboardItemList ClipboardPanelViewState::visualItems(const QString& title, const ClipboardItemList& items) const
{
    return columnLayout(title, items).visual;
}

void ClipboardPanelViewState::ensureSelectableColumn()
{
    const ColumnQueries columns = queries();
    PanelSelectionState& selection = *selectionState_;
    if (!columns.isColumnSkipped(selection.selectedColumnIndex()))
        return;
    // Cleared before a default column is looked up, so a selection in a skipped column does not
    // survive when there is no other column to take it.
    selection.clearSelection();
    const auto column = columns.defaultColumnIndex();
    if (column && *column != selection.selectedColumnIndex())
        selection.selectByHover(*column, std::nullopt, std::nullopt);
}

QString ClipboardPanelViewState::historySignature() const
{
    return DisplayItemOrder::historySignature(query_.items());
}

void ClipboardPanelViewState::refreshCategories()
{
    // Reset before the columns are stored, because setCachedCategories records this flag with the
    // layout.
    suppressRebucketAnimation_ = false;
    setCachedFilteredItems(computeDisplayItems().items);
    setCachedCategories(computeCategories());
}

void ClipboardPanelViewState::rebuildCategories()
{
    suppressRebucketAnimation_ = false;
    DisplayItemOrder::DisplayItems display = computeDisplayItems();
    // Same items in the same order: the list and its search texts stay, and the pre-warm is not
    // restarted.
    if (sameIdentifiers(display.items, cachedFilteredItems_)) {
        if (display.availabilityChanged)
            setCachedCategories(computeCategories());
        return;
    }
    // These texts count the files still available, and availability may have
    // changed: every file and media item of the history, listed or not.
    for (const auto& item : query_.items()) {
        const QString kind = item->itemType();
        if (kind == QLatin1String("file") || kind == QLatin1String("media"))
            item->rebuildSearchableText();
    }
    // The list goes in before computeCategories, which reads the stored list and not the display
    // result.
    setCachedFilteredItems(std::move(display.items));
    setCachedCategories(computeCategories());
    prewarm_->start(cachedFilteredItems_);
}

void ClipboardPanelViewState::handleDetectCodeChange()
{
    // The item list is unchanged. The settings must already hold the new value, since
    // unsearchedColumns finds the change by comparing it with the kept one.
    setCachedCategories(computeCategories());
}

ColumnQueries ClipboardPanelViewState::queries() const
{
    // Built on each call from the current columns, tab, mode flags and collapsed state, so fetch
    // it again after changing one of them.
    return ColumnQueries({cachedCategories_, tabSelection_->selectedCategory(), isInCompact_, isInTabMode_,
        controller_.isHistoryCollapsed()});
}

bool ClipboardPanelViewState::isPinned() const
{
    return controller_.isPinned();
}

void ClipboardPanelViewState::setIsPinned(bool value)
{
    controller_.setIsPinned(value);
}

void ClipboardPanelViewState::renewAvailabilityRefreshToken()
{
    // A new random id differs from the last one, so there is no equality test and each call
    // notifies.
    availabilityRefreshToken_ = QUuid::createUuid();
    emit availabilityRefreshTokenChanged();
}

void ClipboardPanelViewState::setToastMessage(const std::optional<QString>& message)
{
    // No message and an empty message are different values here, so switching between them does
    // notify.
    if (toastMessage_ == message)
        return;
    toastMessage_ = message;
    emit toastMessageChanged();
}

void ClipboardPanelViewState::setModeFlags(bool compact, bool tabs)
{
    if (isInCompact_ == compact && isInTabMode_ == tabs)
        return;
    // Both flags are set before the single signal, so a listener never sees half of a mode switch.
    isInCompact_ = compact;
    isInTabMode_ = tabs;
    emit modeFlagsChanged();
}

void ClipboardPanelViewState::setPendingDeletionIds(const QSet<QUuid>& ids)
{
    if (pendingDeletionIds_ == ids)
        return;
    // Copied before the overwrite because listeners get both sets and can work out what was added
    // or removed. The columns are not recomputed here; computeDisplayItems reads the new set when
    // next called.
    const QSet<QUuid> previous = pendingDeletionIds_;
    pendingDeletionIds_ = ids;
    emit pendingDeletionIdsChanged(previous, pendingDeletionIds_);
}

void ClipboardPanelViewState::setShowClearConfirmation(bool value)
{
    if (showClearConfirmation_ == value)
        return;
    showClearConfirmation_ = value;
    emit showClearConfirmationChanged(value);
}

void ClipboardPanelViewState::setShowClearColumnConfirmation(bool value)
{
    if (showClearColumnConfirmation_ == value)
        return;
    showClearColumnConfirmation_ = value;
    emit showClearColumnConfirmationChanged(value);
}

void ClipboardPanelViewState::togglePanelPinning()
{
    if (!isInCompact_)
        setIsPinned(!isPinned());
}

void ClipboardPanelViewState::requestClearSelectedTab()
{
    const auto title = queries().selectedTabTitle();
    if (!title)
        return;
    // The title is fixed now, so a tab switch while the question is open does not change what gets
    // cleared. It is set before the signal, so a listener can already read it.
    clearColumnTarget_ = *title;
    setShowClearColumnConfirmation(true);
}
