#pragma once

#include "Panel/Rows/PreviewFadeIn.h"
#include "Panel/Rows/RowContent.h"
#include "Panel/Rows/RowGlyphStack.h"
#include "Panel/Rows/RowServices.h"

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
class PanelController;
class Transition;
class QMenu;
class PanelSelectionState;

// An item in a grid column: a 40 × 40 picture (the image with a play badge
// for a video, a colour swatch, a file thumbnail, the file manager's icon for
// a group of files, or a kind symbol), shaded like the rows' thumbnails,
// above a caption of at most two centred lines, a rounded fill while
// highlighted, and a top-trailing corner with the pin glyph and, under the
// pointer, the pinned tile's menu button or the delete button, each with a
// halo. While that corner is in use the picture and caption fade out towards it.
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

    GridItemCell(const RowServices& services, std::shared_ptr<ClipboardItem> item, bool pinned, Actions actions,
        QWidget* parent = nullptr);
    ~GridItemCell() override;

    const std::shared_ptr<ClipboardItem>& item() const { return item_; }
    bool isPinned() const { return pinned_; }
    // Shows another item where the tile stands, as a tile made for it
    // shows it; the owner then gives it its place in the selection, its
    // badge and the panel's state, as for a new tile. A thumbnail still on
    // its way for the old item is dropped.
    void rebind(std::shared_ptr<ClipboardItem> item, bool pinned, Actions actions);
    // The tile goes out of use while it stays shown (its owner keeps it
    // outside the visible part), or back into use: out of use it ends its
    // preview as when it is hidden, and accessibility clients take it as
    // not shown.
    void setInUse(bool inUse);
    bool isInUse() const { return inUse_; }
    // The panel's selection and this tile's place in it.
    void watchSelection(PanelSelectionState* selection, int columnIndex, std::optional<int> itemIndex);
    // The Ctrl+digit badge at the top-trailing corner; none removes it.
    void setNumberBadge(std::optional<int> number);
    // The badge of the tile's number; none without one.
    ItemNumberBadge* numberBadge() const;
    void setCachedImage(const QImage& image);
    // The panel's state the hover preview holds back for (History toggling, live resize).
    void setPanelController(PanelController* controller);
    bool isHighlighted() const;
    bool isHoverSelected() const;
    bool hasPicture() const;
    QString caption() const;
    // The caption's lines, at most two: the text wraps at its words, a word
    // wider than the tile breaks where it must (a colour's value or a file's
    // name stays readable), and what does not fit in two lines is shortened
    // in the middle of the second.
    static QStringList captionLines(const QString& text, const QFont& font, int width);
    // The areas of the delete button and of a pinned tile's menu button, while they show.
    QRect deleteButtonRect() const;
    QRect menuButtonRect() const;
    // Width and height of the fade towards the corner: 30 × 60, growing to
    // 65 × 52 (over 0.2 s when the pointer enters or leaves a pinned tile)
    // while the corner of a pinned tile is in use.
    QSizeF cornerFadeSize() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void readItem();
    void hidePreviewAtOnce();
    QMenu* buildContextMenu();
    void selectionChanged();
    void openHoverPreview();
    void loadThumbnail();
    void showActionMenu();
    bool isCornerActive() const;
    // Grows or shrinks the corner fade to what the tile shows now; animated
    // only when the pointer's highlight changed.
    void syncCornerFade(bool animate);
    bool isDark() const;
    QRect cardRect() const;
    RowGlyphStack glyphStack() const;
    std::optional<RowContent::Preview> picture() const;
    void syncBadge();
    qreal fontSize() const;
    int labelPadding() const;
    int captionHeight() const;
    void paintContent(QPainter& painter, const QRect& card);

    const RowServices services_;
    std::shared_ptr<ClipboardItem> item_;
    bool pinned_;
    Actions actions_;
    ItemSelectionFlags* flags_ = nullptr;
    QImage image_;
    std::unique_ptr<HoverPreviewTrigger> trigger_;
    bool wasHoverSelected_ = false;
    bool wasHighlighted_ = false;
    ItemNumberBadge* badge_ = nullptr;
    QPointer<PanelController> controller_;
    PreviewFadeIn pictureFade_{*services_.frames};
    // 0 for the small corner fade, 1 for the grown one.
    Transition* cornerGrowth_;
    bool inUse_ = true;
};
