#pragma once

#include "Model/AppSettings.h"
#include "Panel/Columns/ColumnBackdropPicture.h"
#include "Panel/Columns/ColumnItemSlot.h"
#include "Panel/Columns/ColumnLayoutMemo.h"
#include "Panel/Columns/PinReorder.h"
#include "Panel/Columns/PinnedSectionState.h"
#include "Panel/State/Layout/ColumnEnvironment.h"
#include "Panel/Rows/GridItemCell.h"
#include "Panel/Rows/RowServices.h"
#include "Panel/State/PanelServices.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ClearConfirmation;
class ColumnHeaderShell;
class ColumnScrollBody;
class MouseWheelExpandMonitor;
class PanelBackdrop;
class HoverMarkerStore;
class PanelSelectionState;
class PinnedSectionHeader;
class ScrollOffsetMonitor;

// One column of the panel: the items of one kind, or the whole history,
// under a header; a collapsible section of pins above the history, shown as
// rows or as tiles. The panel gives it fresh inputs at every change and gets
// every action back through the callbacks; the column itself writes nothing
// to the store but the pin times of a reordered pin list.
class CategoryColumn : public QWidget {
    Q_OBJECT

public:
    using ItemAction = std::function<void(const std::shared_ptr<ClipboardItem>&)>;
    using ViewFactory = std::function<QWidget*(const ColumnItemSlot& slot, QWidget* parent)>;
    // Moves a view the factory made to its item's new slot; false when it cannot.
    using ViewRebinder = std::function<bool(QWidget* view, const ColumnItemSlot& slot)>;

    // What the column shows: two are the same when every field is (items
    // by object identity).
    struct Shown {
        QString title;
        ClipboardItemList items;
        int columnIndex = 0;
        bool suppressReorderAnimation = false;
        bool isHistoryColumn = false;
        bool showDivider = false;
        AppSettings::ColumnViewMode viewMode = AppSettings::ColumnViewMode::list;
        int tabResetToken = 0;
        bool isSearching = false;
        PinOverrides pinDisplayOverride;
        std::optional<QDateTime> lastPinnedDeletionAt;
        ClipboardItemList searchPins;
        bool pinnedExpandedSnapshot = false;
        bool operator==(const Shown&) const = default;
    };
    // What the column calls back: two are the same when the same ones are set.
    struct Callbacks {
        ItemAction onItemSelected;
        ItemAction onItemDeleted;
        ItemAction onItemPinToggled;
        std::function<void(const QString&)> onPasteString;
        std::function<void()> onToggleHistory;
        std::function<void()> onToggleViewMode;
        std::function<void()> onScrollOffsetUpdate;
        std::function<void()> onClearSelection;
        std::function<void()> onClearColumn;
        std::function<void(bool)> setPinnedExpanded;
        bool sameSetAs(const Callbacks& other) const { return setOnes() == other.setOnes(); }
        std::array<bool, 10> setOnes() const;
    };
    // The width, and whether only the width changed, are never compared.
    struct Inputs : Shown, Callbacks {
        qreal columnWidth = 0;
        bool geometryPassOnly = false;
    };

    // Its item views work with rows.
    CategoryColumn(PanelServices services, RowServices rows, QWidget* parent = nullptr);
    ~CategoryColumn() override;

    const PanelServices& services() const { return services_; }
    const RowServices& rowServices() const { return rowServices_; }
    void setEnvironment(const ColumnEnvironment& environment);
    const ColumnEnvironment& environment() const { return environment_; }
    void setSelectionState(PanelSelectionState* selection);
    // The panel's background: the column then paints its own cut of it under
    // its tint and divider and is opaque, so nothing under it is painted or
    // walked at a repaint. Under a graphics effect of its own (a fade) it
    // paints only its tint and divider, and the panel's background shows
    // through as without one.
    void setPanelBackdrop(PanelBackdrop* backdrop);
    // The registry of visible rows and tiles; without one no markers are placed.
    void setHoverMarkerStore(HoverMarkerStore* store) { markerStore_ = store; }
    // Makes the view of an item; the column places and drops them. For a
    // tile or a single character a factory that answers null leaves the
    // column's own piece in place; rows always come from the factory. A view
    // whose item only moved to another place in the column follows it
    // through the rebinder; without one (or when it declines) it is made anew.
    void setViewFactory(ViewFactory factory, ViewRebinder rebinder = {});
    // The item with this id as the column shows it now; null when it shows
    // no such item or the item was deleted.
    std::shared_ptr<ClipboardItem> shownItem(const QUuid& id) const;
    // An action on one item, for its view: when it runs (perhaps later, after
    // a menu closed or a row slid shut) it looks the item up by id and does
    // nothing when the column no longer shows it.
    std::function<void()> itemAction(const ItemAction& action, const QUuid& id);
    // Asks before clearing in place of the alert; answers whether the user confirmed.
    void setClearConfirmation(std::function<bool(const QString& columnName)> confirm);

    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return inputs_; }
    const ColumnLayout& layout() const { return memo_.layout(); }
    bool hasPinnedItems() const;

    ColumnHeaderShell* header() const { return header_; }
    ColumnScrollBody* body() const { return body_; }
    PinnedSectionState& pinnedSection() { return pinned_; }
    bool isColumnHovered() const { return columnHovered_; }
    // How often new inputs were found to show the same and skipped.
    int skippedRebuilds() const { return skippedRebuilds_; }

    void togglePinnedSection();
    void expandPinnedFromScroll();
    // Moves a pin before or after another and stores the new pin times.
    void reorderPins(
        const std::shared_ptr<ClipboardItem>& dragged, const std::shared_ptr<ClipboardItem>& target, DropEdge edge);
    // The pin being dragged over this column's pinned section, and where it would land.
    const std::shared_ptr<ClipboardItem>& draggedPin() const { return draggedPin_; }
    const std::shared_ptr<ClipboardItem>& dropTarget() const { return dropTarget_; }
    std::optional<DropEdge> dropEdge() const { return dropEdge_; }
    // The drag of the panel moved over the pinned section (section coordinates).
    void pinnedDragMoved(QPoint sectionPoint);
    void pinnedDragLeft();
    void pinnedDropped();
    // Runs the clear confirmation; clears the column when the user agrees.
    void requestClear();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ColumnLayoutInputs layoutInputs() const;
    QWidget* makeItemView(const ColumnItemSlot& slot, QWidget* parent);
    bool rebindItemView(QWidget* view, const ColumnItemSlot& slot);
    GridItemCell::Actions cellActions(const std::shared_ptr<ClipboardItem>& item);
    void applyLayout();
    void updatePinnedInputs();
    void updateWheelMonitor();
    void startPinnedFrames();
    void stopPinnedFrames();
    void followKeyboardSelection();
    void panelDidHide();
    void draggingItemChanged();
    void setDropTarget(const std::shared_ptr<ClipboardItem>& target, std::optional<DropEdge> edge);
    void clearPinDrag();

    // What the item views read from the column when they are made; views
    // made under another are made again.
    struct ViewBasis {
        int columnIndex = 0;
        bool compact = false;
        bool numberBadges = false;
        bool operator==(const ViewBasis&) const = default;
    };
    ViewBasis viewBasis() const;
    // What the column paints itself: the History tint and the divider.
    struct Backdrop {
        bool tinted = false;
        bool divider = false;
    };
    Backdrop backdrop() const;
    ColumnBackdropLook backdropLook() const;
    bool paintsPanelBackground() const;
    void repaintIfChanged(Backdrop before);
    QRect dividerRect() const;

    const PanelServices services_;
    const RowServices rowServices_;
    Inputs inputs_;
    std::optional<ViewBasis> viewsMadeWith_;
    ColumnEnvironment environment_;
    PanelBackdrop* panelBackdrop_ = nullptr;
    ColumnBackdropPicture backdropPicture_;
    QPointer<PanelSelectionState> selection_;
    HoverMarkerStore* markerStore_ = nullptr;
    ColumnLayoutMemo memo_;
    PinnedSectionState pinned_{*services_.clock, {*services_.pinnedHeights, *services_.pinnedHeightSeeds}};
    ColumnHeaderShell* header_ = nullptr;
    ColumnScrollBody* body_ = nullptr;
    PinnedSectionHeader* pinnedBar_ = nullptr;
    MouseWheelExpandMonitor* wheelMonitor_ = nullptr;
    ScrollOffsetMonitor* scrollMonitor_ = nullptr;
    ClearConfirmation* clearConfirmation_ = nullptr;
    ViewFactory factory_;
    ViewRebinder rebinder_;
    std::function<bool(const QString&)> confirmClear_;
    bool columnHovered_ = false;
    bool atScrollTop_ = true;
    std::uint64_t frameToken_ = 0;
    int lastTabResetToken_ = 0;
    bool confirmationOpen_ = false;
    QUuid firstHistory_;
    bool laidOut_ = false;
    bool hasInputs_ = false;
    int skippedRebuilds_ = 0;
    std::shared_ptr<ClipboardItem> draggedPin_;
    std::shared_ptr<ClipboardItem> dropTarget_;
    std::optional<DropEdge> dropEdge_;
};
