#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ClipboardItem;
class HoverPreviewTrigger;
class ItemNumberBadge;
class ItemSelectionFlags;
class PanelSelectionState;

// An item in a grid column: a 40 × 40 picture (the image, a colour swatch, a
// file thumbnail, or a kind symbol) above a caption of at most two centred
// lines, a rounded fill while highlighted, and a top-trailing corner with the
// pin glyph or, under the pointer, the delete button. While that corner is
// in use the picture and caption fade out towards it.
class GridItemCell : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onSelect;
        std::function<void()> onDelete;
        std::function<void()> onPin;
        std::function<void(const QString&)> onPasteString;
    };

    static constexpr int outerPadding = 5;
    static constexpr int pictureSide = 40;

    GridItemCell(std::shared_ptr<ClipboardItem> item, bool pinned, Actions actions, QWidget* parent = nullptr);
    ~GridItemCell() override;

    // The panel's selection and this tile's place in it.
    void watchSelection(PanelSelectionState* selection, int columnIndex, std::optional<int> itemIndex);
    // The Ctrl+digit badge at the top-trailing corner; none removes it.
    void setNumberBadge(std::optional<int> number);
    ItemNumberBadge* numberBadge() const { return badge_; }
    void setCachedImage(const QImage& image);
    bool isHighlighted() const;
    bool isHoverSelected() const;
    bool hasPicture() const;
    QString caption() const;
    // The area of the delete button, while it shows.
    QRect deleteButtonRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void selectionChanged();
    void openHoverPreview();
    void loadThumbnail();
    void syncBadge();
    qreal fontSize() const;
    int labelPadding() const;
    int captionHeight() const;
    void paintContent(QPainter& painter, const QRect& card);
    void paintPicture(QPainter& painter, const QRect& frame);

    std::shared_ptr<ClipboardItem> item_;
    bool pinned_;
    Actions actions_;
    ItemSelectionFlags* flags_ = nullptr;
    QImage image_;
    std::unique_ptr<HoverPreviewTrigger> trigger_;
    bool wasHoverSelected_ = false;
    bool wasHighlighted_ = false;
    ItemNumberBadge* badge_ = nullptr;
};
