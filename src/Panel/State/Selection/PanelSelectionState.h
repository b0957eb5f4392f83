#pragma once

#include "Panel/State/Selection/RowSelectionFlag.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <chrono>
#include <optional>

// Key of a hover flag: an item in a column (the same item in two columns has two flags).
struct HoverFlagKey {
    int column = 0;
    QUuid itemID;

    friend bool operator==(const HoverFlagKey&, const HoverFlagKey&) = default;
};
size_t qHash(const HoverFlagKey& key, size_t seed = 0) noexcept;

// Key of a keyboard flag: a position in a column's visual order.
struct NavFlagKey {
    int column = 0;
    int itemIndex = 0;

    friend bool operator==(const NavFlagKey&, const NavFlagKey&) = default;
};
size_t qHash(const NavFlagKey& key, size_t seed = 0) noexcept;

// The one selection of a panel view: the item under the pointer (hover) or
// the row the arrow keys moved to (keyboard). Rows observe their own
// RowSelectionFlag only; the observable properties below notify only when
// their value really changes. Main thread only.
class PanelSelectionState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int selectedColumnIndex READ selectedColumnIndex NOTIFY selectedColumnIndexChanged)
    Q_PROPERTY(bool isKeyboardNavigating READ isKeyboardNavigating NOTIFY isKeyboardNavigatingChanged)
    Q_PROPERTY(int navSequence READ navSequence WRITE setNavSequence NOTIFY navSequenceChanged)
    Q_PROPERTY(bool suppressHoverSelection READ suppressHoverSelection WRITE setSuppressHoverSelection NOTIFY
            suppressHoverSelectionChanged)
    Q_PROPERTY(int scrollToTopToken READ scrollToTopToken WRITE setScrollToTopToken NOTIFY scrollToTopTokenChanged)

public:
    enum class RevealEdge { top, bottom };
    Q_ENUM(RevealEdge)

    explicit PanelSelectionState(QObject* parent = nullptr);

    int selectedColumnIndex() const { return selectedColumnIndex_; }
    std::optional<int> selectedItemIndex() const { return selectedItemIndex_; }
    std::optional<QUuid> hoveredItemID() const { return hoveredItemID_; }
    bool isKeyboardNavigating() const { return isKeyboardNavigating_; }

    int navSequence() const { return navSequence_; }
    void setNavSequence(int value);
    RevealEdge navRevealEdge() const { return navRevealEdge_; }
    void setNavRevealEdge(RevealEdge value);
    bool suppressHoverSelection() const { return suppressHoverSelection_; }
    void setSuppressHoverSelection(bool value);
    // On the continuous clock (Clock::uptime), so a wall-clock change never
    // freezes hover selection; absent is the distant past.
    std::optional<std::chrono::milliseconds> lastScrollWipeTime() const { return lastScrollWipeTime_; }
    void setLastScrollWipeTime(std::optional<std::chrono::milliseconds> value);
    int scrollToTopToken() const { return scrollToTopToken_; }
    void setScrollToTopToken(int value);

    // The shared flag of a key, created on first request and kept.
    RowSelectionFlag* hoverFlag(int column, const QUuid& itemID);
    RowSelectionFlag* navFlag(int column, int itemIndex);

    // Moves the hover or keyboard highlight to the flag of the key, or
    // removes it when the id or position is absent.
    void setActiveHoverFlag(int column, const std::optional<QUuid>& itemID);
    void setActiveNavFlag(int column, std::optional<int> itemIndex);

    void selectByHover(int column, std::optional<int> itemIndex, const std::optional<QUuid>& itemID);
    void clearSelection();
    void setKeyboardNavigating(bool on);
    void selectByKeyboard(int column, int itemIndex);

signals:
    void selectedColumnIndexChanged();
    void selectedItemIndexChanged();
    void hoveredItemIDChanged();
    void isKeyboardNavigatingChanged();
    void navSequenceChanged();
    void navRevealEdgeChanged();
    void suppressHoverSelectionChanged();
    void lastScrollWipeTimeChanged();
    void scrollToTopTokenChanged();

private:
    void setSelectedColumnIndex(int value);
    void setSelectedItemIndex(std::optional<int> value);
    void setHoveredItemID(const std::optional<QUuid>& value);
    void setIsKeyboardNavigating(bool value);

    int selectedColumnIndex_ = 0;
    std::optional<int> selectedItemIndex_;
    std::optional<QUuid> hoveredItemID_;
    bool isKeyboardNavigating_ = false;
    int navSequence_ = 0;
    RevealEdge navRevealEdge_ = RevealEdge::bottom;
    bool suppressHoverSelection_ = false;
    std::optional<std::chrono::milliseconds> lastScrollWipeTime_;
    int scrollToTopToken_ = 0;

    QHash<HoverFlagKey, RowSelectionFlag*> hoverFlags_;
    QHash<NavFlagKey, RowSelectionFlag*> navFlags_;
    RowSelectionFlag* activeHoverFlag_ = nullptr;
    RowSelectionFlag* activeNavFlag_ = nullptr;
};
