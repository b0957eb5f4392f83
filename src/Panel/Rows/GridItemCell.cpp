/*
 * Draws one clipboard item as a tile, a picture above a caption of at most two lines, and turns
 * the pointer into choosing, deleting, a menu or a large preview. The constructor and rebind both
 * go through readItem, which starts the thumbnail load; a late answer counts only while the tile
 * still shows the same item. The owner gives the tile its place through watchSelection, and must
 * do so again after a rebind, because the flags keep watching the old id. Those flags then drive
 * the highlight, the glyphs, the corner fade, the badge and the preview trigger.
 */
#include "Panel/Rows/GridItemCell.h"

#include "Look/SharedLook.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/Rows/PreviewPresenter.h"
#include "Panel/Rows/ItemSelectionFlags.h"
#include "Panel/Rows/ActionMenuTarget.h"
#include "Panel/Rows/ClipboardItemPreview.h"
#include "Panel/Rows/HoverPreviewTrigger.h"
#include "Panel/Rows/ItemAccessibility.h"
#include "Panel/State/Drag/ItemDragState.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Panel/Rows/ItemNumberBadge.h"
#include "Panel/Rows/ActionMenuTarget.h"
#include "Panel/Rows/ItemMenuEntries.h"
#include "Panel/Rows/RowEventCatcher.h"
#include "Panel/Rows/RowInsets.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Panel/State/NumberShortcutBadges.h"
#include "Panel/State/PanelController.h"
#include "Platform/Core/Transition.h"
#include "Platform/Desktop/Linux/FileManagerIcon.h"
#include "Platform/Shell/Symbols.h"

#include <QCursor>
#include <QMenu>
#include <QGuiApplication>
#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>

using namespace std::chrono_literals;

namespace {

constexpr qreal selectionRadius = 10;
constexpr qreal pictureRadius = 6;
constexpr qreal cornerFadeOpacity = 0.65;
// The width is how far the fade reaches left from the card's corner; the height is twice how far
// it reaches down, because the ellipse is centred on the corner and its upper half falls outside
// the card.
constexpr QSizeF smallCornerFade(30, 60);
constexpr QSizeF grownCornerFade(65, 52);
constexpr auto cornerGrowthDuration = 200ms;
constexpr qreal fileManagerIconScale = 1.25;
constexpr int placeholderSymbolSide = 32;

RowContent::Preview thumbnail(const QImage& image)
{
    RowContent::Preview picture;
    picture.kind = RowContent::Preview::Kind::thumbnail;
    picture.image = image;
    return picture;
}

// A picture square painted here (a swatch, a placeholder), shaded and cut
// like a thumbnail.
RowContent::Preview paintedSquare(qreal dpr, const std::function<void(QPainter&, const QRectF&)>& paint)
{
    const int side = GridItemCell::pictureSide;
    // The image holds device pixels, twice the side each way at a ratio of 2, while the ratio set
    // on it lets the callback draw in logical coordinates from 0 to side.
    QImage image(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paint(painter, QRectF(0, 0, side, side));
    // Painting ends before the image is copied into the result, since copying a QImage with an
    // active painter makes a deep copy.
    painter.end();
    RowContent::Preview picture = thumbnail(image);
    picture.fill = true;
    return picture;
}

} // namespace

// A text that fits comes back unchanged as one line. Otherwise the layout finds only the first
// break, and all that remains becomes a second line shortened in the middle, so the end of a long
// file name stays readable.
QStringList GridItemCell::captionLines(const QString& text, const QFont& font, int width)
{
    if (QFontMetrics(font).horizontalAdvance(text) <= width)
        return {text};
    QTextLayout layout(text, font);
    QTextOption wrapping;
    // A long word without a break point is split where the width ends instead of running over the
    // edge.
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    layout.endLayout();
    // The white space at the break is dropped, so it neither shifts the centred line nor uses up
    // width in the second one.
    const QString head = text.left(first.textLength()).trimmed();
    const QString rest = text.mid(first.textLength()).trimmed();
    // Happens when only trailing white space did not fit.
    if (rest.isEmpty())
        return {head};
    return {head, QFontMetrics(font).elidedText(rest, Qt::ElideMiddle, width)};
}

GridItemCell::GridItemCell(
    const RowServices& services, std::shared_ptr<ClipboardItem> item, bool pinned, Actions actions, QWidget* parent)
    : QWidget(parent)
    , services_(services)
    , item_(std::move(item))
    , pinned_(pinned)
    , actions_(std::move(actions))
    , cornerGrowth_(new Transition(0, this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ItemAccessibility::install();
    readItem();
    // Resting the pointer on a tile opens the large preview beside it; the
    // opening itself refuses while the panel changes its columns.
    HoverPreviewTrigger::Hooks hooks;
    hooks.isHistoryToggling = [this] { return controller_ && controller_->isHistoryToggling(); };
    hooks.inLiveResize = [this] { return controller_ && controller_->inLiveResize(); };
    // The drag state's pointer is captured by value, so this hook does not go through the tile.
    hooks.isAnyItemDragging = [drag = services_.dragState] { return drag->isDragging(); };
    hooks.isKeyboardNavigating = [this] { return flags_ && flags_->isKeyboardNavigating(); };
    hooks.isAltHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); };
    hooks.open = [this] { openHoverPreview(); };
    hooks.hideAnimated = [] { PreviewPresenter::current().hide(true); };
    hooks.scheduleHide = [] { PreviewPresenter::current().scheduleHide(); };
    trigger_ = std::make_unique<HoverPreviewTrigger>(*services_.clock, std::move(hooks));
    connect(&pictureFade_, &PreviewFadeIn::opacityChanged, this, qOverload<>(&QWidget::update));
    connect(cornerGrowth_, &Transition::changed, this, qOverload<>(&QWidget::update));
    // Holding Ctrl shows the badge, which takes the corner as the pointer does.
    connect(services_.badges, &NumberShortcutBadges::isCommandHeldChanged, this, [this] {
        // Without a number the Ctrl key changes nothing on this tile, so it is not repainted.
        if (!numberBadge())
            return;
        syncCornerFade(false);
        update();
    });
    // Its menu opens through the catcher and outlives the tile, which the
    // relayout after Pin or Delete drops.
    auto* catcher = new RowEventCatcher(this, *services_.labelEdits);
    catcher->setMenuBuilder([this] { return buildContextMenu(); });
}

GridItemCell::~GridItemCell()
{
    // Stops a pending opening while the members that the hooks read still exist.
    trigger_->cancel();
}

void GridItemCell::readItem()
{
    // What a screen reader says for the tile: its caption, and whether it is pinned.
    setAccessibleName(caption());
    // The empty text matters on a rebind: it takes away the "Pinned" left by the item before.
    setAccessibleDescription(pinned_ ? tr("Pinned") : QString());
    loadThumbnail();
}

void GridItemCell::rebind(std::shared_ptr<ClipboardItem> item, bool pinned, Actions actions)
{
    // Must run before item_ changes, because it compares the open preview's id with that of the
    // item still shown.
    hidePreviewAtOnce();
    const bool hadPicture = hasPicture();
    item_ = std::move(item);
    actions_ = std::move(actions);
    // The kept badge moves to where the new pin state puts it. The flags
    // watch the new item once the owner gives the tile its place.
    const bool movesBadge = pinned != pinned_;
    pinned_ = pinned;
    // Comes after pinned_ is set, because the badge's placement callback reads pinned_ to choose
    // its inset.
    if (badge_ && movesBadge)
        badge_->updatePlacement();
    // With the old state forgotten, a tile that is still under the pointer counts as newly hovered
    // at the next selection change, and the trigger starts afresh for the new item.
    wasHoverSelected_ = false;
    wasHighlighted_ = false;
    // Emptied before readItem, because loadThumbnail returns without touching image_ when the item
    // has no thumbnail, and the old picture would stay.
    image_ = QImage();
    pictureFade_.reset();
    cornerGrowth_->jumpTo(0);
    readItem();
    // Of the things a rebind changes, only having a picture or not alters the tile's height.
    if (hadPicture != hasPicture())
        updateGeometry();
    update();
}

void GridItemCell::selectionChanged()
{
    const bool hovered = isHoverSelected();
    const bool highlighted = isHighlighted();
    // A hover change goes to the trigger. When the hover state stays the same but the highlight is
    // lost, as when the keys move on, only a pending opening is dropped.
    if (hovered != wasHoverSelected_)
        trigger_->handleHoverChange(hovered);
    else if (wasHighlighted_ && !highlighted)
        trigger_->cancel();
    // Animated only when the pointer caused the change. The remembered states are updated after
    // this line, since the comparisons need the old values.
    syncCornerFade(hovered != wasHoverSelected_);
    wasHoverSelected_ = hovered;
    wasHighlighted_ = highlighted;
    update();
}

void GridItemCell::setPanelController(PanelController* controller)
{
    controller_ = controller;
}

bool GridItemCell::isCornerActive() const
{
    // Ctrl takes the corner only on a tile that has a number to show.
    return isHoverSelected() || (numberBadge() && services_.badges->isCommandHeld());
}

void GridItemCell::syncCornerFade(bool animate)
{
    // Only a pinned tile grows its fade, having both the pin and the menu button to clear. An
    // unpinned one stays at the small size, even while active.
    const qreal target = isCornerActive() && pinned_ ? 1 : 0;
    if (animate && isVisible())
        cornerGrowth_->animateTo(target, cornerGrowthDuration, Transition::easeInOut());
    else
        cornerGrowth_->jumpTo(target);
}

QSizeF GridItemCell::cornerFadeSize() const
{
    const qreal grown = cornerGrowth_->value();
    // Halfway, at 0.5, the size is 30 + 35 / 2 = 47.5 wide and 60 - 8 / 2 = 56 high: the fade
    // widens while it flattens.
    return smallCornerFade + (grownCornerFade - smallCornerFade) * grown;
}

bool GridItemCell::isDark() const
{
    return SharedLook::appearanceOf(palette()) == SharedLook::Appearance::dark;
}

void GridItemCell::openHoverPreview()
{
    // None while the panel toggles its History column or is being resized.
    if (controller_ && (controller_->isHistoryToggling() || controller_->inLiveResize()))
        return;
    // No preview while a list row is swiped open, closing or being swiped.
    if (services_.swipes->isSwipeActive() || !window() || !window()->isVisible())
        return;
    // The anchor is the whole tile in screen coordinates, taken at the moment of opening, so it
    // follows scrolling and a moved window.
    const QRectF anchor(mapToGlobal(QPoint(0, 0)), size());
    if (anchor.isEmpty())
        return;
    PreviewPresenter::current().show(item_->id(), new ClipboardItemPreview(services_, item_), anchor);
}

void GridItemCell::enterEvent(QEnterEvent* event)
{
    // A list row left active elsewhere must not move under this tile.
    if (SwipeStateManager& swipes = *services_.swipes; !swipes.isGestureActive())
        swipes.setActiveItemId(std::nullopt);
    QWidget::enterEvent(event);
}

void GridItemCell::leaveEvent(QEvent*)
{
    // Cancelled before hiding, so a preview still waiting to open cannot appear after the pointer
    // has left.
    trigger_->cancel();
    PreviewPresenter::current().hide(true);
}

void GridItemCell::hideEvent(QHideEvent*)
{
    hidePreviewAtOnce();
}

void GridItemCell::setInUse(bool inUse)
{
    // Repeated calls with the same state end here, so accessibility clients are told once per
    // change. Coming back into use loads nothing, since loading belongs to binding an item.
    if (inUse == inUse_)
        return;
    inUse_ = inUse;
    ItemAccessibility::tellInUse(this, inUse);
    if (!inUse)
        hidePreviewAtOnce();
}

void GridItemCell::hidePreviewAtOnce()
{
    // The cancel is for this tile's own pending opening. A preview already open is closed only if
    // it shows this item, as it may by now belong to another tile.
    trigger_->cancel();
    if (PreviewPresenter::current().currentItemId() == item_->id())
        PreviewPresenter::current().hide(false);
}

void GridItemCell::watchSelection(PanelSelectionState* selection, int columnIndex, std::optional<int> itemIndex)
{
    // The flags object is made once and afterwards only pointed at another place or item.
    // Connecting again on each call would run the handlers several times per change.
    if (flags_) {
        flags_->watch(selection, columnIndex, item_->id(), itemIndex);
    } else {
        flags_ = new ItemSelectionFlags(selection, columnIndex, item_->id(), itemIndex, this);
        connect(flags_, &ItemSelectionFlags::changed, this, &GridItemCell::selectionChanged);
        connect(flags_, &ItemSelectionFlags::changed, this, &GridItemCell::syncBadge);
    }
    // Called directly as well, so the badge matches the new place even if no change is signalled.
    syncBadge();
}

void GridItemCell::setNumberBadge(std::optional<int> number)
{
    // Made for the tile's first number and kept, blank without one.
    const bool had = numberBadge();
    if (badge_) {
        // An empty number blanks the badge but keeps the widget, ready for the next number.
        badge_->setNumber(number);
    } else if (number) {
        // Beside the pin glyph on a pinned tile.
        badge_ = new ItemNumberBadge(
            *services_.badges, *services_.frames, *number, ItemNumberBadge::Style::chip,
            [this](const QSizeF& parent, const QSizeF& badge) {
                // pinned_ is read at each placement, not captured, so updatePlacement after a
                // rebind moves the badge between the insets 20 and 6.
                return ItemNumberBadge::trailingChipRect(parent, badge, pinned_ ? 20 : 6, 6);
            },
            this);
        // A child made after its parent is on screen stays hidden until it is shown.
        badge_->show();
        syncBadge();
    }
    // Only gaining or losing a number can change the corner; going from 2 to 3 leaves the fade
    // alone.
    if (had != bool(numberBadge()))
        syncCornerFade(false);
}

// A blank badge counts as none, so callers can use the result as the test for a shown number.
ItemNumberBadge* GridItemCell::numberBadge() const
{
    return badge_ && badge_->number() ? badge_ : nullptr;
}

void GridItemCell::syncBadge()
{
    // Under the pointer the menu or delete button takes the corner, so the badge makes way.
    if (badge_)
        badge_->setSuppressed(isHoverSelected());
}

bool GridItemCell::isHighlighted() const
{
    return flags_ && flags_->isHighlighted();
}

bool GridItemCell::isHoverSelected() const
{
    return flags_ && flags_->isHoverSelected();
}

void GridItemCell::setCachedImage(const QImage& image)
{
    // True in both directions, when a first picture arrives and when the present one is removed.
    const bool grew = image_.isNull() != image.isNull();
    image_ = image;
    if (grew)
        updateGeometry();
    update();
}

void GridItemCell::loadThumbnail()
{
    if (!ImageCacheService::hasItemThumbnail(*item_))
        return;
    ImageCacheService& cache = *services_.images;
    // A cached picture is there before the tile paints its new item, so it is taken at once and
    // without a fade.
    if (const std::optional<QImage> cached = cache.cached(ImageCacheService::thumbnailKey(*item_))) {
        image_ = *cached;
        return;
    }
    // The watcher is the tile's child, so a tile destroyed during the load gets no answer.
    auto* watcher = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, item = item_] {
        watcher->deleteLater();
        // The tile may show another item by now.
        if (item != item_)
            return;
        // A cancelled future finishes without a result, and asking it for one would be an error,
        // so the count is checked first.
        const std::optional<QImage> image = watcher->future().resultCount() > 0 ? watcher->result() : std::nullopt;
        if (image && !image->isNull()) {
            // A picture that arrives after the tile was drawn fades in.
            pictureFade_.start();
            setCachedImage(*image);
        }
    });
    // Set after connecting, so that the finished signal of a load that ends at once is not missed.
    watcher->setFuture(cache.itemThumbnail(item_));
}

qreal GridItemCell::fontSize() const
{
    return services_.settings->fontSize();
}

int GridItemCell::labelPadding() const
{
    return static_cast<int>(RowInsets::fontScaledInset(6, fontSize()));
}

int GridItemCell::captionHeight() const
{
    QFont font = this->font();
    font.setPixelSize(qRound(fontSize()));
    // Room for two lines is kept even for a one-line caption, so the caption's length does not
    // change the tile's height. At font size 13 the floor is 13 * 2.4 = 31.2, rounded up to 32,
    // unless two line spacings are more.
    return std::max(static_cast<int>(std::ceil(fontSize() * 2.4)), 2 * QFontMetrics(font).lineSpacing());
}

// Goes by the item and not by image_, so the square is reserved before a thumbnail arrives and the
// tile does not jump. It must agree with picture(), which gives no value in exactly the cases
// where this is false; otherwise the painted content and the height differ.
bool GridItemCell::hasPicture() const
{
    switch (item_->type()) {
    case ClipboardItemType::media:
    case ClipboardItemType::file:
        return true;
    case ClipboardItemType::color:
        return item_->sourceColor().has_value();
    default:
        return false;
    }
}

QString GridItemCell::caption() const
{
    const std::optional<QStringList> more = item_->additionalFileURLStrings();
    if (more && !more->isEmpty()) {
        // A group is captioned by its count instead of a title.
        const int count = item_->itemCount();
        return count == 1 ? QStringLiteral("1 Item") : QStringLiteral("%1 Items").arg(count);
    }
    return item_->displayTitle().value_or(QStringLiteral("Unknown"));
}

int GridItemCell::heightForWidth(int) const
{
    // The 4 is the gap between picture and caption, and paintContent moves down by the same
    // amount. The width plays no part, because the caption's height is fixed.
    const int picture = hasPicture() ? pictureSide + 4 : 0;
    return 2 * outerPadding + 2 * labelPadding() + picture + captionHeight();
}

QSize GridItemCell::sizeHint() const
{
    return {56, heightForWidth(56)};
}

QRect GridItemCell::cardRect() const
{
    return rect().adjusted(outerPadding, outerPadding, -outerPadding, -outerPadding);
}

// The pin, the pinned tile's menu button under the pointer, or the delete
// button under the pointer: the rows' glyph stack at the card's corner.
RowGlyphStack GridItemCell::glyphStack() const
{
    const bool hovered = isHoverSelected();
    // A pinned tile offers the menu button in place of delete, so it cannot be deleted by a single
    // click on its corner.
    return RowGlyphStack{{pinned_, pinned_ && hovered, !pinned_ && hovered}};
}

QRect GridItemCell::deleteButtonRect() const
{
    const QRect card = cardRect();
    // The stack works in the card's coordinates; moving the result by the card's corner makes it
    // comparable with mouse positions in the tile.
    return glyphStack().deleteRect(card.width()).translated(card.topLeft()).toAlignedRect();
}

QRect GridItemCell::menuButtonRect() const
{
    const QRect card = cardRect();
    return glyphStack().menuButtonRect(card.width()).translated(card.topLeft()).toAlignedRect();
}

std::optional<RowContent::Preview> GridItemCell::picture() const
{
    const qreal dpr = devicePixelRatioF();
    const ClipboardItemType type = item_->type();
    const QColor secondary = SharedLook::secondaryGlyph(palette());
    if (type == ClipboardItemType::color) {
        const std::optional<QColor> colour = item_->sourceColor();
        if (!colour)
            return std::nullopt;
        return paintedSquare(dpr, [&](QPainter& painter, const QRectF& square) {
            QPainterPath shape;
            shape.addRoundedRect(square, pictureRadius, pictureRadius);
            painter.fillPath(shape, *colour);
        });
    }
    if (type != ClipboardItemType::media && type != ClipboardItemType::file)
        return std::nullopt;
    const std::optional<QStringList> more = item_->additionalFileURLStrings();
    if (type == ClipboardItemType::file && more && !more->isEmpty()) {
        // Without a file manager icon a group of files goes on to the single file's thumbnail or
        // blank square below.
        if (const std::optional<QImage>& icon = FileManagerIcon::image()) {
            RowContent::Preview group = thumbnail(*icon);
            group.fill = true;
            group.scale = fileManagerIconScale;
            return group;
        }
    }
    if (!image_.isNull()) {
        RowContent::Preview shown = thumbnail(image_);
        shown.playBadge = type == ClipboardItemType::media && item_->mediaSubtype() == MediaSubtype::video;
        shown.opacity = pictureFade_.opacity();
        return shown;
    }
    // A file or stored thumbnail still on its way keeps a blank square.
    const bool waiting = item_->fileURL() || ImageCacheService::storedThumbnailData(*item_);
    if (waiting)
        return RowContent::Preview{};
    QString symbol = QStringLiteral("doc.fill");
    if (type == ClipboardItemType::media) {
        const std::optional<MediaSubtype> subtype = item_->mediaSubtype();
        symbol = subtype == MediaSubtype::video ? QStringLiteral("film")
            : subtype == MediaSubtype::audio    ? QStringLiteral("music.note")
                                                : QStringLiteral("photo");
    }
    return paintedSquare(dpr, [&](QPainter& painter, const QRectF& square) {
        painter.fillRect(square, SharedLook::withOpacity(secondary, 0.1));
        const QPixmap glyph = Symbols::pixmap(symbol, placeholderSymbolSide, secondary, dpr);
        // Half the glyph's side, 16, is taken off the centre to get its top-left corner.
        painter.drawPixmap(square.center() - QPointF(placeholderSymbolSide, placeholderSymbolSide) / 2, glyph);
    });
}

void GridItemCell::paintContent(QPainter& painter, const QRect& card)
{
    const int padding = labelPadding();
    QRect area = card.adjusted(padding, padding, -padding, -padding);
    if (const std::optional<RowContent::Preview> shown = picture()) {
        // QRect::center rounds down: an area from 0 that is 100 wide gives 49, and the added 1
        // brings the middle to 50.
        const QRectF frame(area.center().x() - pictureSide / 2 + 1, area.top(), pictureSide, pictureSide);
        // A preview of any other kind stands for a picture still awaited: nothing is drawn, but
        // the caption still moves below the empty square.
        if (shown->kind == RowContent::Preview::Kind::thumbnail)
            shown->paintThumbnail(painter, frame, palette().color(QPalette::WindowText), isDark());
        area.setTop(area.top() + pictureSide + 4);
    }
    QFont font = this->font();
    font.setPixelSize(qRound(fontSize()));
    const std::optional<QStringList> more = item_->additionalFileURLStrings();
    // Chosen before the caption is measured, because captionLines has to break and shorten the
    // text with the same weight that is drawn.
    font.setWeight(more && !more->isEmpty() ? QFont::Medium : QFont::Normal);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    const int lineHeight = QFontMetrics(font).lineSpacing();
    int y = area.top();
    for (const QString& line : captionLines(caption(), font, area.width())) {
        painter.drawText(QRect(area.left(), y, area.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
        y += lineHeight;
    }
}

void GridItemCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect card = rect().adjusted(outerPadding, outerPadding, -outerPadding, -outerPadding);
    // Painted straight on the widget and not into the layer below, so the corner fade does not cut
    // into the selection fill.
    if (isHighlighted()) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(card), selectionRadius, selectionRadius);
        painter.fillPath(fill, SharedLook::primaryAt(palette(), 0.075));
    }

    const bool cornerActive = isCornerActive();
    if (cornerActive || pinned_) {
        // The content fades out towards the corner where the glyphs sit.
        const qreal dpr = devicePixelRatioF();
        // The content gets a transparent layer of its own, because the fade works by erasing; done
        // on the widget it would also erase the background and the highlight.
        QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(dpr);
        layer.fill(Qt::transparent);
        QPainter content(&layer);
        content.setRenderHint(QPainter::Antialiasing);
        paintContent(content, card);
        const QSizeF fade = cornerFadeSize();
        const qreal radius = fade.width();
        QRadialGradient punch(QPointF(0, 0), radius);
        // The alpha is the share removed: everything at the corner itself, 65 percent halfway out,
        // which leaves 35, and nothing at the rim.
        punch.setColorAt(0, QColor(0, 0, 0, 255));
        punch.setColorAt(0.5, QColor(0, 0, 0, static_cast<int>(255 * cornerFadeOpacity)));
        punch.setColorAt(1, QColor(0, 0, 0, 0));
        content.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        // QRect::right is the last pixel inside, left + width - 1, so the 1 puts the centre on the
        // card's true edge.
        content.translate(card.right() + 1, card.top());
        // Flattens the circle into the wanted ellipse. The small fade scales by 60 / 60 = 1 and
        // reaches 30 left and 30 down; the grown one scales by 52 / 130 = 0.4 and reaches 65 left
        // and 26 down.
        content.scale(1, fade.height() / (2 * fade.width()));
        content.fillRect(QRectF(-radius, -radius, 2 * radius, 2 * radius), punch);
        // The layer's painter has to finish before the layer is drawn onto the widget.
        content.end();
        painter.drawImage(QPoint(0, 0), layer);
    } else {
        paintContent(painter, card);
    }

    painter.translate(card.topLeft());
    // Drawn last and outside the layer, so the glyphs stay at full strength where the content has
    // faded.
    glyphStack().paint(painter, card.width(), SharedLook::primaryAt(palette(), 0.65), RowLook::glyphHalo(isDark()));
}

void GridItemCell::mousePressEvent(QMouseEvent* event)
{
    // Accepting the left press makes Qt send the matching release here; presses of other buttons
    // pass on to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void GridItemCell::mouseReleaseEvent(QMouseEvent* event)
{
    // The action waits for the release, so moving off the tile before letting go calls the click
    // off.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The glyph buttons are a little larger to hit than they are drawn.
    const QPoint at = event->position().toPoint();
    // A hit on the delete button ends here even without an onDelete, so it does not fall through
    // to choosing the item. The callback may drop this tile, so nothing after it touches a member.
    if (deleteButtonRect().adjusted(-3, -3, 3, 3).contains(at)) {
        if (actions_.onDelete)
            actions_.onDelete();
    } else if (menuButtonRect().adjusted(-3, -3, 3, 3).contains(at)) {
        showActionMenu();
    } else if (actions_.onSelect) {
        actions_.onSelect();
    }
}

void GridItemCell::showActionMenu()
{
    // Not the tile's child: Unpin or Delete drop the tile, the menu lives on.
    auto* target = new ActionMenuTarget(services_, actions_.onPin, actions_.onDelete);
    QMenu* menu = ActionMenuTarget::buildMenu(ItemMenuEntries::actionMenu(), target);
    // With no tile as parent, the menu has to free itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Shows the menu and returns at once, so the mouse handler that called this can finish.
    menu->popup(QCursor::pos());
}

QMenu* GridItemCell::buildContextMenu()
{
    auto* target = new ActionMenuTarget(services_, actions_.onPin, actions_.onDelete);
    // The callbacks are copied to the target, so the menu's entries do not need the tile. No label
    // edit is set for a tile.
    target->onPasteString = actions_.onPasteString;
    return ActionMenuTarget::itemContextMenu(item_, pinned_, target);
}
