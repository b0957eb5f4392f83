#pragma once

#include "Panel/State/Items/CategoryCache.h"
#include "Panel/State/Items/ColumnBucketing.h"
#include "Panel/State/Layout/ColumnLayout.h"
#include "Panel/State/Items/ColumnQueries.h"
#include "Panel/State/Items/DisplayItemOrder.h"
#include "Panel/State/Pointer/HoverMarkerStore.h"
#include "Panel/State/Items/PinOverrideEntry.h"
#include "Panel/State/Search/SearchMatcher.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <optional>

class AppSettings;
class FileAvailabilityService;
class HistoryQuery;
class PanelChrome;
class PanelController;
class PanelSelectionState;
class PanelViewWindow;
class SearchFieldState;
class SearchTextPrewarm;
class TabSelectionState;

// What the panel's root view stores, without any widget: the state objects
// it shares with its columns, the ordered item list and the columns computed
// from it, and the flags its layout and actions read and write. Lives as long
// as the panel; main thread only. Setters notify only on a real change.
class ClipboardPanelViewState : public QObject {
    Q_OBJECT
public:
    // The columns follow settings; the items whose files are gone are left out.
    ClipboardPanelViewState(PanelController& controller, HistoryQuery& query, const AppSettings& settings,
        FileAvailabilityService& availability, QObject* parent = nullptr);
    ~ClipboardPanelViewState() override;

    PanelController& controller() const { return controller_; }
    HistoryQuery& query() const { return query_; }
    const AppSettings& settings() const { return settings_; }
    FileAvailabilityService& fileAvailability() const { return availability_; }
    PanelChrome& panelChrome() const { return *panelChrome_; }
    SearchFieldState& searchState() const { return *searchState_; }
    TabSelectionState& tabSelection() const { return *tabSelection_; }
    PanelSelectionState& selectionState() const { return *selectionState_; }
    // The registry of the visible rows and tiles, one per panel.
    HoverMarkerStore& hoverMarkerStore() { return hoverMarkerStore_; }
    // The panel window, absent until the window hands itself over.
    PanelViewWindow* window() const { return window_; }
    void setWindow(PanelViewWindow* window) { window_ = window; }

    // --- the columns ---
    const ClipboardItemList& cachedFilteredItems() const { return cachedFilteredItems_; }
    // For actions that edit the ordered list in place; the columns follow
    // with the next computeCategories.
    void setCachedFilteredItems(ClipboardItemList items);
    const CategoryCache& cachedCategories() const { return cachedCategories_; }
    // Replaces the columns; always notifies, so that storing the same value
    // makes the view lay itself out anew.
    void setCachedCategories(CategoryCache categories);
    // Stores a search's result, after its text and the suppressed animation
    // were set. A result the columns show already (the same columns with the
    // same items, laid out while a search was applied or not as now and with
    // the animation suppressed) notifies nobody, so a keystroke that changes
    // no column lays nothing out again.
    void setSearchResult(CategoryCache categories);
    // The columns of the current item list, search and pin overrides.
    CategoryCache computeCategories() const;
    // Gets the search of the live search text over the current item list
    // ready for computeCategories, off the GUI thread when its texts are
    // large; ready runs on this thread, unless cancelled is set first.
    void prepareSearch(SearchMatcher::Cancellation cancelled, std::function<void()> ready);
    // Takes the ordered list over and recomputes the columns, unconditionally.
    void refreshCategories();
    // Takes the ordered list over when it changed (or only recomputes the
    // columns when a multi-file item's count of files changed), refreshes
    // the search texts that count files and restarts the pre-warm.
    void rebuildCategories();
    void handleDetectCodeChange();
    // The column queries over the current state.
    ColumnQueries queries() const;
    std::optional<int> defaultColumnIndex() const { return queries().defaultColumnIndex(); }
    DisplayItemOrder::DisplayItems computeDisplayItems() const;
    // The copies folded into the given items; computes the order only when a
    // multi-file item is among them.
    ClipboardItemList foldedDuplicates(const ClipboardItemList& items) const;
    // The History column's leading pins (compact form, during a search).
    ClipboardItemList historyLeadingPins() const;
    // While a search is applied every pinned section counts as expanded.
    bool isPinnedExpanded(const QString& title) const;
    // A column laid out as it shows: its pins, the pin overrides and, for
    // History, the leading pins.
    ColumnLayout columnLayout(const QString& title, const ClipboardItemList& items) const;
    // The column's items in display order: the positions of the selection.
    ClipboardItemList visualItems(const QString& title, const ClipboardItemList& items) const;
    // Moves the selection to the default column when its column cannot hold
    // it; leaves it cleared when no column can.
    void ensureSelectableColumn();
    QString historySignature() const;
    SearchTextPrewarm& prewarm() const { return *prewarm_; }

    // --- fields ---
    const QString& appliedSearchText() const { return appliedSearchText_; }
    void setAppliedSearchText(const QString& text) { appliedSearchText_ = text; }
    // The panel's pinned state is the controller's; the view state passes it on.
    bool isPinned() const;
    void setIsPinned(bool value);
    const QUuid& availabilityRefreshToken() const { return availabilityRefreshToken_; }
    void renewAvailabilityRefreshToken();
    const std::optional<QString>& toastMessage() const { return toastMessage_; }
    void setToastMessage(const std::optional<QString>& message);
    bool isInTabMode() const { return isInTabMode_; }
    bool isInCompact() const { return isInCompact_; }
    void setModeFlags(bool compact, bool tabs);
    double lastAppliedMinWidth() const { return lastAppliedMinWidth_; }
    void setLastAppliedMinWidth(double width) { lastAppliedMinWidth_ = width; }
    const QSet<QUuid>& pendingDeletionIds() const { return pendingDeletionIds_; }
    void setPendingDeletionIds(const QSet<QUuid>& ids);
    const std::optional<QDateTime>& lastPinnedDeletionAt() const { return lastPinnedDeletionAt_; }
    void setLastPinnedDeletionAt(const std::optional<QDateTime>& at) { lastPinnedDeletionAt_ = at; }
    const QSet<QString>& pinnedExpandedCategories() const { return pinnedExpandedCategories_; }
    void setPinnedExpandedCategories(const QSet<QString>& titles) { pinnedExpandedCategories_ = titles; }
    const PinOverrides& pinDisplayOverride() const { return pinDisplayOverride_; }
    void setPinDisplayOverride(const PinOverrides& overrides);
    bool isEmojiMode() const { return isEmojiMode_; }
    void setIsEmojiMode(bool value) { isEmojiMode_ = value; }
    bool showClearConfirmation() const { return showClearConfirmation_; }
    void setShowClearConfirmation(bool value);
    bool showClearColumnConfirmation() const { return showClearColumnConfirmation_; }
    void setShowClearColumnConfirmation(bool value);
    const QString& clearColumnTarget() const { return clearColumnTarget_; }
    bool suppressRebucketAnimation() const { return suppressRebucketAnimation_; }
    void setSuppressRebucketAnimation(bool value) { suppressRebucketAnimation_ = value; }

    // --- small commands ---
    void requestClearHistory() { setShowClearConfirmation(true); }
    // Not in the compact form.
    void togglePanelPinning();
    // Asks to clear the selected tab's column; with no selected tab there is
    // nothing to clear and nothing is asked.
    void requestClearSelectedTab();

signals:
    void categoriesChanged();
    void isPinnedChanged(bool value);
    void availabilityRefreshTokenChanged();
    void toastMessageChanged();
    void modeFlagsChanged();
    void pendingDeletionIdsChanged(const QSet<QUuid>& previous, const QSet<QUuid>& current);
    void showClearConfirmationChanged(bool value);
    void showClearColumnConfirmationChanged(bool value);

private:
    // The unsearched columns of the current list, made anew when they are
    // asked for after a drop or with other settings.
    const ColumnBucketing::Unsearched& unsearchedColumns() const;

    PanelController& controller_;
    HistoryQuery& query_;
    const AppSettings& settings_;
    FileAvailabilityService& availability_;
    PanelChrome* panelChrome_;
    SearchFieldState* searchState_;
    TabSelectionState* tabSelection_;
    PanelSelectionState* selectionState_;
    SearchTextPrewarm* prewarm_;
    SearchMatcher* matcher_;
    HoverMarkerStore hoverMarkerStore_;
    PanelViewWindow* window_ = nullptr;

    ClipboardItemList cachedFilteredItems_;
    CategoryCache cachedCategories_;
    // Kept so that a search key buckets only its result; dropped when the
    // list or the pin overrides are replaced or an item's stored kind or pin
    // fields change, and kept with the settings it was made with.
    struct KeptUnsearched {
        ColumnBucketing::Unsearched columns;
        qint64 historyLimit = 0;
        bool detectCode = false;
    };
    mutable std::optional<KeptUnsearched> unsearched_;
    // What the last notified categories were laid out with.
    struct LaidOutWith {
        bool searching = false;
        bool suppressedAnimation = false;
        bool operator==(const LaidOutWith&) const = default;
    };
    std::optional<LaidOutWith> laidOutWith_;
    QString appliedSearchText_;
    QUuid availabilityRefreshToken_ = QUuid::createUuid();
    std::optional<QString> toastMessage_;
    bool isInTabMode_ = false;
    bool isInCompact_ = false;
    double lastAppliedMinWidth_ = 360;
    QSet<QUuid> pendingDeletionIds_;
    std::optional<QDateTime> lastPinnedDeletionAt_;
    QSet<QString> pinnedExpandedCategories_;
    PinOverrides pinDisplayOverride_;
    bool isEmojiMode_ = false;
    bool showClearConfirmation_ = false;
    bool showClearColumnConfirmation_ = false;
    QString clearColumnTarget_;
    bool suppressRebucketAnimation_ = false;
};
