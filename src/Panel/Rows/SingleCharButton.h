#pragma once

#include "Panel/Rows/RowServices.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ClipboardItem;
class ItemNumberBadge;
class ItemSelectionFlags;
class PanelSelectionState;

// A pinned single character (an emoji, a symbol, a letter) as a small
// square button in the column's pinned section, highlighted like the
// section's bar while the pointer or the keys are on it. Its menu unpins or
// deletes it.
class SingleCharButton : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onSelect;
        std::function<void()> onUnpin;
        std::function<void()> onDelete;
    };

    static constexpr int side = 24;

    SingleCharButton(
        const RowServices& services, std::shared_ptr<ClipboardItem> item, Actions actions, QWidget* parent = nullptr);

    const std::shared_ptr<ClipboardItem>& item() const { return item_; }
    void watchSelection(PanelSelectionState* selection, int columnIndex, std::optional<int> itemIndex);
    bool isSelected() const;
    // The Ctrl+digit badge over the whole square; none removes it.
    void setNumberBadge(std::optional<int> number);
    ItemNumberBadge* numberBadge() const { return badge_; }
    QSize sizeHint() const override { return {side + 2, side + 2}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const RowServices services_;
    std::shared_ptr<ClipboardItem> item_;
    Actions actions_;
    ItemSelectionFlags* flags_ = nullptr;
    ItemNumberBadge* badge_ = nullptr;
};
