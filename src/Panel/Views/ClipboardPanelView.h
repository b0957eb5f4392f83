#pragma once

#include "Panel/Rows/LabelEditState.h"
#include "Panel/Rows/RowImageCache.h"
#include "Panel/Rows/RowServices.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Panel/State/Layout/HistoryColumnToggle.h"
#include "Panel/State/Layout/LayoutModes.h"
#include "Panel/State/PanelServices.h"
#include "Panel/State/PanelViewActions.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class ClipboardPanelViewState;
class CategoryColumn;
class ClipboardItem;
class ColumnGates;
class KeyboardNavigation;
class PanelKeyCommands;
class PanelNotificationReactions;
class PanelShowReactions;
class PanelChrome;
class HistoryQuery;
class ModelContext;
class PanelController;
class PanelLayoutReactions;
class PanelViewWindow;
class PanelHost;
class PanelBackdrop;
class NoResultsView;
class CharacterPalette;
class PanelPasteActions;
class PanelPointerLayers;
class PanelItemDragHooks;
class PanelItemDeletion;
class PanelPinToggle;
class PanelHistoryClearing;
class PanelColumnCallbacks;
class PanelClearPrompts;
class PanelBannerView;
class EmptyStateView;
class QLineEdit;
class SearchBar;
class SearchTextChangeHandler;
class SearchTextObserver;
class TabStrip;
class ToastLabel;

// The root view of the floating panel: the search header, then the history
// by kind as side-by-side columns, as tabs or in the compact form, chosen by
// the width on every layout pass. The rules live in the headless state it
// owns; this widget lays out, paints and forwards input.
class ClipboardPanelView : public QWidget, public PanelViewActions {
    Q_OBJECT
public:
    ClipboardPanelView(
        PanelController& controller, ModelContext& context, PanelServices services, QWidget* parent = nullptr);
    ~ClipboardPanelView() override;

    ClipboardPanelViewState& state() const { return *state_; }
    PanelLayoutReactions& reactions() const { return *reactions_; }
    HistoryColumnToggle& historyToggle() const { return *historyToggle_; }
    // The panel's label edit in progress and swipe tracker, which its rows share.
    LabelEditState& labelEdits() { return labelEdits_; }
    SwipeStateManager& swipes() { return swipes_; }
    const RowServices& rowServices() const { return rowServices_; }
    // The panel window; absent while the view is not hosted.
    void setWindow(PanelViewWindow* window);
    // The panel's shell: hiding with the focus given back, the previous
    // application, badges and drags. Without one the view hides its window only.
    void setHost(PanelHost* host) { host_ = host; }
    // What the panel window paints behind the view, which the columns then
    // paint themselves (see CategoryColumn::setPanelBackdrop).
    void setPanelBackdrop(PanelBackdrop* backdrop);

    // The form of the last layout pass.
    PanelChrome::Mode mode() const { return decision_.mode; }
    QLineEdit* searchField() const;
    TabStrip* tabStrip() const { return tabStrip_; }
    PanelBannerView* banner() const { return banner_; }
    // The columns on screen now, left to right.
    QList<CategoryColumn*> shownColumns() const;
    QString toastText() const;

    // Lays the columns out now for the current width.
    void relayout();

    // Return and keypad Enter: a slash command typed into the search, else
    // the selected item is pasted.
    void handleReturnKey();
    PanelPasteActions& pasteActions() const { return *paste_; }
    PanelPinToggle& pinToggle() const { return *pinToggle_; }
    PanelHistoryClearing& clearing() const { return *clearing_; }
    KeyboardNavigation& navigation() const { return *navigation_; }
    PanelShowReactions& showReactions() const { return *show_; }
    PanelPointerLayers& pointerLayers() const { return *pointerLayers_; }

    // PanelViewActions: what the panel's reactions ask of the view, its rows and its shell.
    bool isLabelEditing() const override;
    bool isLabelEditPending() const override;
    void endLabelEdit() override;
    void closeOpenSwipeRow() override;
    bool isSearchFocused() const override;
    void focusSearch() override;
    void pasteItem(const std::shared_ptr<ClipboardItem>& item) override;
    void hidePanel() override;
    void hidePreview() override;
    void updateNumberShortcutBadges() override;
    void releaseShownOnly() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildHeader();
    void updateHeader();
    // The search-bar overlay lets clicks through to the clear and pin buttons shown now.
    void syncPointerLayers();
    // Shows the banner the two update flags call for, or none.
    void updateBanner();
    void installCommandShortcuts();
    // The History column fades with the toggle's progress.
    void fadeHistoryColumn(double progress);
    void syncColumnViews();
    CategoryColumn* makeColumn(QWidget* parent);
    // Hands the contents just computed to the column staging.
    void stageColumnContents(int activeIndex);
    void layOutColumns(const QRect& area);
    void layOutTabs(QRect& area);
    void showToast();
    void makePasteActions();
    // Pin, clear and the columns' other callbacks.
    void makeItemActions();
    void makeKeyHandling();
    // The arrows and Escape, wherever the focus is; true when consumed.
    bool handleNavigationKey(const QKeyEvent& event);
    bool isDark() const;
    int headerBottom() const;
    // The line under the header, hidden while a banner shows.
    struct HeaderLine {
        QRect rect;
        bool shown = true;
        bool operator==(const HeaderLine&) const = default;
    };
    HeaderLine headerLine() const;
    void repaintHeaderLine(const HeaderLine& before);

    ModelContext& context_;
    const PanelServices services_;
    // Declared before the columns, so that they outlive the rows as the view goes.
    LabelEditState labelEdits_;
    SwipeStateManager swipes_;
    RowImageCache rowImages_;
    const RowServices rowServices_;
    HistoryQuery* query_;
    ClipboardPanelViewState* state_;
    PanelLayoutReactions* reactions_;
    PanelItemDeletion* deletion_;
    // When the History column last toggled, and for how long.
    HistoryColumnToggle::Timing toggleTiming_;
    PanelPinToggle* pinToggle_ = nullptr;
    PanelHistoryClearing* clearing_ = nullptr;
    PanelColumnCallbacks* columnCallbacks_ = nullptr;
    HistoryColumnToggle* historyToggle_;
    SearchBar* searchBar_ = nullptr;
    PanelPointerLayers* pointerLayers_ = nullptr;
    std::unique_ptr<SearchTextChangeHandler> searchHandler_;
    std::unique_ptr<PanelPasteActions> paste_;
    std::unique_ptr<KeyboardNavigation> navigation_;
    std::unique_ptr<PanelKeyCommands> keys_;
    PanelShowReactions* show_ = nullptr;
    PanelItemDragHooks* dragHooks_ = nullptr;
    PanelHost* host_ = nullptr;
    PanelBackdrop* backdrop_ = nullptr;
    PanelNotificationReactions* notifications_ = nullptr;
    CharacterPalette* palette_ = nullptr;
    SearchTextObserver* searchObserver_ = nullptr;
    PanelBannerView* banner_ = nullptr;
    int bannerChoice_ = 0;
    TabStrip* tabStrip_;
    EmptyStateView* emptyState_;
    NoResultsView* noResults_;
    ToastLabel* toast_;
    std::unique_ptr<ColumnGates> columns_;
    PanelChrome* chrome_;
    LayoutModes::Decision decision_;
    bool shownOnce_ = false;
};
