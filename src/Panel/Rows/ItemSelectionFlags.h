#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

class PanelSelectionState;
class RowSelectionFlag;

// The two selection flags of one item in one column, as every row, tile and
// single-character button reads them: highlighted (by the pointer or the
// keys) and highlighted by the keys. Only these two flag objects are
// watched, so a selection move repaints the items whose flags changed.
class ItemSelectionFlags : public QObject {
    Q_OBJECT

public:
    ItemSelectionFlags(PanelSelectionState* selection, int columnIndex, const QUuid& itemID, std::optional<int> itemIndex,
        QObject* parent = nullptr);

    bool isHighlighted() const;
    bool isKeyboardNavigating() const;
    // Highlighted by the pointer, not the keys: hover glyphs and previews follow this.
    bool isHoverSelected() const { return isHighlighted() && !isKeyboardNavigating(); }

    // The flags of another item or place, as new flags made for them would
    // read them; only a flag that is another one is watched anew (a view
    // given another item or place at a search key keeps the rest). Says
    // nothing: the owner reads the flags again itself.
    void watch(PanelSelectionState* selection, int columnIndex, const QUuid& itemID, std::optional<int> itemIndex);
    // The item now stands at another place of its column's keyboard order:
    // the keys' flag of that place is watched instead (the pointer's stays).
    void setItemIndex(std::optional<int> itemIndex);

    // The digit badge of the first nine items, when the column shows badges.
    static std::optional<int> numberBadge(std::optional<int> itemIndex, bool showsNumberBadges);

signals:
    void changed();

private:
    void watchHover();
    void watchKeyboard();

    QPointer<PanelSelectionState> selection_;
    int columnIndex_;
    QUuid itemID_;
    std::optional<int> itemIndex_;
    // The selection's own flags, which live as long as it does: read only
    // while selection_ is still there.
    RowSelectionFlag* hover_ = nullptr;
    RowSelectionFlag* keyboard_ = nullptr;
    QMetaObject::Connection hoverChanges_;
    QMetaObject::Connection keyboardChanges_;
};
