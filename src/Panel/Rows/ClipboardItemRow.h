#pragma once

#include "Panel/Rows/FrameState.h"
#include "Panel/Rows/ItemPreview.h"
#include "Panel/Rows/PreviewFadeIn.h"
#include "Panel/Rows/RowCard.h"
#include "Panel/Rows/RowImageCache.h"
#include "Panel/Rows/RowContent.h"
#include "Panel/Rows/RowLook.h"
#include "Panel/Rows/RowServices.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CachedCodeLine;
class HoverPreviewTrigger;
class LabelTextField;
class QMenu;
class RowEventCatcher;
class SwipeableRow;
class ItemNumberBadge;
class ClipboardItem;
class PanelController;
class PanelSelectionState;
class ItemSelectionFlags;

// The list-mode view of one history item in a column: the content of its
// kind (code card, link, or the small preview beside the title), the
// selection fill, the fades under the corner glyphs and the number badge,
// the pin, menu and delete glyphs. A click chooses the item. The row watches
// only its own two selection flags, so moving the selection repaints just
// the rows it leaves and enters. Painting draws the content image that the
// panel keeps for the item (RowImageCache).
class Transition;

class ClipboardItemRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onSelect;
        std::function<void()> onDelete;
        std::function<void()> onPin;
        std::function<void(const QString&)> onPasteString;
        // Starts the label edit of the item's row, whichever row shows it
        // then; empty means this row's own.
        std::function<void()> onEditLabel;
    };
    struct Options {
        QString columnId;
        int columnIndex = 0;
        std::optional<int> itemIndex;
        PanelSelectionState* selection = nullptr;
        PanelController* panelController = nullptr;
        bool compact = false;
        bool isSnapshot = false;
        bool showPinAction = true;
        std::optional<bool> effectiveIsPinned;
        std::optional<int> numberBadge;
        // The column shows the badges of its first nine items: the row
        // makes its badge before it is first shown, blank past the ninth
        // place, so that taking a place among the nine shows no new widget.
        bool columnShowsNumberBadges = false;
        std::optional<QImage> cachedLinkThumbnail;
    };

    ClipboardItemRow(const RowServices& services, std::shared_ptr<ClipboardItem> item, Options options, Actions actions,
        QWidget* parent = nullptr);
    ~ClipboardItemRow() override;

    // Puts row inside a swipe wrapper (as its content) and links the two.
    static SwipeableRow* makeSwipeable(ClipboardItemRow* row, QWidget* parent = nullptr);
    // Turns a wrapper makeSwipeable made, with its row, into the views of
    // another item where they stand (see rebind); false, changing nothing,
    // while the row edits its label or is swiped open or being swiped.
    static bool rebindSwipeable(
        SwipeableRow& wrapper, std::shared_ptr<ClipboardItem> item, Options options, Actions actions);

    // Shows another item, as a row made for it with these options and
    // actions shows it: everything the row read from its item is read again
    // and what it loads on screen is loaded for the new item. Answers still
    // on their way for the old item (lines, thumbnails) are dropped.
    void rebind(std::shared_ptr<ClipboardItem> item, Options options, Actions actions);
    // The row goes out of use while it stays shown (its owner keeps it
    // outside the visible part), or back into use: out of use it ends its
    // preview and timers as when it is hidden, and accessibility clients
    // take it as not shown.
    void setInUse(bool inUse);
    bool isInUse() const { return inUse_; }

    const std::shared_ptr<ClipboardItem>& item() const { return item_; }
    RowLook::Flags flags() const;
    bool rowIsPinned() const;
    // For a wrapper that resolves the selection itself (and for tests).
    void setSelectionFlags(bool isKeyboardSelected, bool isKeyboardNavigating);
    void setSwipeFlags(bool isSwipedOpen, bool isSwiping);
    void setAnyItemDragging(bool dragging);
    // The context menu of the item, built fresh (the event catcher shows it).
    QMenu* buildContextMenu();
    // Opens the hover preview now when nothing keeps it closed.
    void openHoverPreview();
    RowEventCatcher* eventCatcher() const { return catcher_; }
    const std::shared_ptr<FrameState>& frameState() const { return frameState_; }

    // Label editing of a pinned item: the chip turns into a field that takes
    // the keyboard; Return, Escape, a click elsewhere or the panel hiding
    // store the label upper-cased and save the store.
    void startLabelEdit();
    void commitLabel();
    bool isEditingLabel() const { return isEditingLabel_; }
    LabelTextField* labelField() const { return labelField_; }

    // The item now stands at another place of its column's keyboard order
    // (a search narrowed the column): the row watches that place's flag and
    // shows that badge, keeping everything else it shows.
    void setItemIndex(std::optional<int> itemIndex, std::optional<int> numberBadge);

    // The item's stored values changed (a fetched thumbnail, a new label):
    // reloads what depends on them and repaints.
    void itemDidChange();

    const QStringList& truncatedLines() const { return truncatedLines_; }
    const QString& cachedTimestamp() const { return cachedTimestamp_; }
    const std::optional<QImage>& cachedLinkThumbnail() const { return cachedLinkThumbnail_; }
    const RowContent& content() const { return content_; }
    bool showPinnedMenu() const { return showPinnedMenu_; }
    // How far the menu button has faded in (it fades out after showPinnedMenu goes false).
    qreal menuButtonOpacity() const;
    QRectF deleteGlyphRect() const;
    QRectF menuButtonRect() const;
    // The badge of the row's number; none without one.
    ItemNumberBadge* numberBadge() const;
    const PreviewFadeIn& thumbnailFade() const { return thumbnailFade_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

signals:
    // The content shown changed (lines, highlighting, thumbnail, texts).
    void contentChanged();
    // The pointer came over the row or left it (selected, not by keys).
    void hoverSelectedChanged(bool hovered);
    // Saving a label failed; the label stays on the item, unsaved.
    void labelSaveFailed(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Reads what the row shows from its item, options and actions.
    void bindItem();
    void watchSelection();
    ItemNumberBadge* makeNumberBadge();
    void syncNumberBadgeWidget();
    void watchItem();
    // What the row loads once it is on screen.
    void loadOnAppear();
    void setUpHoverPreview();
    void handlePointerLeave();
    void hidePreviewAtOnce();
    // Ends the preview and timers of a row no longer on screen.
    void endOnScreenWork();
    void showActionMenu();
    void placeLabelField();
    void reportSaveFailure(const QString& message);
    void readSelection();
    void rebuildContent();
    void contentDidChange();
    void syncPinnedMenu();
    void syncNumberBadge();
    void syncMotion();
    void syncCodeLines();
    void loadCodeLines();
    void refreshTimestamp();
    void loadLinkThumbnailOnAppear();
    void requestLinkThumbnail(const std::optional<QByteArray>& bytes);
    void loadPreviewThumbnail();
    void showPreviewThumbnail(const QImage& image);
    bool isDark() const;
    ItemPreview::Context previewContext(const QColor& secondary) const;
    bool showsThumbnail(const RowContent::Preview& preview) const;
    const RowImageCache::Painted& contentImage(qreal dpr);

    const RowServices services_;
    std::shared_ptr<ClipboardItem> item_;
    Options options_;
    Actions actions_;
    ItemSelectionFlags* selectionFlags_ = nullptr;
    bool isKeyboardSelected_ = false;
    bool isKeyboardNavigating_ = false;
    bool isSwipedOpen_ = false;
    bool isSwiping_ = false;
    bool isAnyItemDragging_ = false;
    bool showPinnedMenu_ = false;
    // What moves when the flags change: the menu button's reveal, the
    // corner fade's reserve, the badge fade's opacity and the code card's
    // swiped-open fill.
    Transition* menuShown_;
    Transition* trailingReserve_;
    Transition* badgeFade_;
    Transition* swipedFill_;

    QStringList truncatedLines_;
    bool linesLoading_ = false;
    std::vector<CachedCodeLine*> codeLines_;
    QString cachedTimestamp_;
    QTimer timestampTimer_;
    std::optional<QImage> cachedLinkThumbnail_;
    std::optional<qsizetype> linkThumbnailSize_;
    std::optional<QImage> previewThumbnail_;
    PreviewFadeIn thumbnailFade_{*services_.frames};

    RowContent content_;
    RowImageCache::Painted contentImage_;
    quint64 contentVersion_ = 0;
    // The last height asked for, per width and content version: the column
    // measures its rows at every layout pass, and wrapping the title is costly.
    struct MeasuredHeight {
        int width = -1;
        quint64 version = 0;
        int height = 0;
    };
    mutable MeasuredHeight measured_;
    quint64 imageVersion_ = ~quint64(0);
    // The content with the fades of the corner and the badge, kept while
    // neither the content nor the fades change.
    QImage fadedImage_;
    quint64 fadedVersion_ = ~quint64(0);
    std::array<qreal, 4> fadedKey_{};
    RowCard card_;
    QRectF pressedGlyph_;

    std::shared_ptr<FrameState> frameState_ = std::make_shared<FrameState>();
    RowEventCatcher* catcher_ = nullptr;
    std::unique_ptr<HoverPreviewTrigger> trigger_;
    // The connections to what the item and the options name.
    QMetaObject::Connection itemChanges_;
    QMetaObject::Connection shiftChanges_;
    QMetaObject::Connection resizeChanges_;
    bool isEditingLabel_ = false;
    QString editingLabelText_;
    LabelTextField* labelField_ = nullptr;
    ItemNumberBadge* numberBadge_ = nullptr;
    bool inUse_ = true;
};
