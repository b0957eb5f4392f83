/*
 * Shows one clipboard item as a row: paints it and turns hover, swipe and clicks into actions.
 * Changes to the item, the settings or Shift go through contentDidChange, which rebuilds the
 * RowContent snapshot and raises contentVersion_; the measured height and the painted image are
 * both kept against that version. Selection and swipe flags stay out of the snapshot and instead
 * move the transitions, whose changes only repaint. A row can be rebound to another item, so what
 * depends on the item is set up in bindItem, after item_ and options_ are in place.
 */
#include "Panel/Rows/ClipboardItemRow.h"

#include "Look/SharedLook.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Model/ModifierKeyManager.h"
#include "Panel/Rows/CachedCodeLine.h"
#include "Panel/Rows/CodeLineParts.h"
#include "Panel/Rows/HoverPreviewTrigger.h"
#include "Panel/Rows/LabelEditState.h"
#include "Panel/Rows/LabelTextField.h"
#include "Panel/Rows/RowEventCatcher.h"
#include "Panel/Rows/PreviewPresenter.h"
#include "Panel/State/PanelController.h"
#include "Platform/Store/ModelContext.h"
#include "Panel/Rows/ItemPreview.h"
#include "Panel/Rows/ItemSelectionFlags.h"
#include "Panel/Rows/RowCard.h"
#include "Panel/Rows/RowFadeMask.h"
#include "Panel/Rows/RowGlyphStack.h"
#include "Panel/Rows/RowImageCache.h"
#include "Panel/Rows/RowInsets.h"
#include "Panel/Rows/SwipeableRow.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Panel/Rows/ItemNumberBadge.h"
#include "Panel/State/NumberShortcutBadges.h"
#include "Panel/Rows/ItemAccessibility.h"
#include "Platform/Core/Transition.h"
#include "Platform/Desktop/PowerSourceMonitor.h"
#include "Platform/Desktop/Linux/FileManagerIcon.h"
#include "Recognition/Highlight/HighlightCacheService.h"

#include <QMouseEvent>
#include <QPainter>

using namespace std::chrono_literals;

namespace {

constexpr auto timestampRefresh = std::chrono::seconds(30);
// How long the row's changes take: the menu button's reveal and the corner
// fade follow the hover, the badge fade follows Ctrl, the code card's fill a swipe.
constexpr auto menuRevealDuration = 200ms;
constexpr auto hoverFadeDuration = 200ms;
constexpr auto badgeFadeDuration = 120ms;
constexpr auto codeFillDuration = 150ms;
// A row's accessible name holds the start of its text, not a whole long one.
constexpr int accessibleNameLength = 200;

// Writes medium on both paths, so the caller needs no starting value. A list of further files that
// is there but empty counts as a single item. With several files and a count of 3 the title is "3
// Items"; otherwise line breaks become spaces to keep the title on one line.
QString titleOf(ClipboardItem& item, bool& medium)
{
    const auto several = item.additionalFileURLStrings();
    medium = several && !several->isEmpty();
    if (medium) {
        const int count = item.itemCount();
        return count == 1 ? QStringLiteral("1 Item") : QStringLiteral("%1 Items").arg(count);
    }
    QString title = item.displayTitle().value_or(QStringLiteral("Unknown"));
    title.replace(u'\n', u' ');
    return title;
}

// Falls from the resolved title to the host in the text, then to a fixed word. QUrl reads a bare
// domain without a scheme as a path, so such a text has no host and ends at "Link".
QString linkTitleOf(const ClipboardItem& item)
{
    if (const auto title = item.resolvedLinkTitle())
        return *title;
    if (const auto text = item.textContent()) {
        const QString host = QUrl(*text).host();
        if (!host.isEmpty())
            return stripWWWPrefix(host);
    }
    return QStringLiteral("Link");
}

} // namespace

// The connections made here last as long as the row and read item_ and options_ when they fire.
// Those tied to one item or controller are made in bindItem, so that rebind can replace them.
ClipboardItemRow::ClipboardItemRow(
    const RowServices& services, std::shared_ptr<ClipboardItem> item, Options options, Actions actions, QWidget* parent)
    : QWidget(parent)
    , services_(services)
    , item_(std::move(item))
    , options_(std::move(options))
    , actions_(std::move(actions))
    , menuShown_(new Transition(0, this))
    , trailingReserve_(new Transition(0, this))
    , badgeFade_(new Transition(0, this))
    , swipedFill_(new Transition(0, this))
{
    for (Transition* moving : {menuShown_, trailingReserve_, badgeFade_, swipedFill_})
        connect(moving, &Transition::changed, this, qOverload<>(&QWidget::update));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // With a fixed vertical policy the layout takes the height from sizeHint, which is why
    // contentDidChange has to call updateGeometry when the height changes.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ItemAccessibility::install();
    timestampTimer_.setInterval(timestampRefresh);
    connect(&timestampTimer_, &QTimer::timeout, this, &ClipboardItemRow::refreshTimestamp);

    AppSettings& settings = *services_.settings;
    for (auto signal : {&AppSettings::fontSizeChanged, &AppSettings::codeThemeChanged, &AppSettings::codeFontFamilyChanged})
        connect(&settings, signal, this, &ClipboardItemRow::contentDidChange);
    // The timestamp is refreshed first because rebuildContent copies cachedTimestamp_ into the
    // snapshot; the other way round the row would show the previous text.
    connect(&settings, &AppSettings::debugShowTimestampsChanged, this, [this] {
        refreshTimestamp();
        contentDidChange();
    });
    // Ctrl matters only to a row with a number, so the others skip the rebuild. options_ is read
    // at the time of the signal, so a number given or taken later counts.
    connect(services_.badges, &NumberShortcutBadges::isCommandHeldChanged, this, [this] {
        if (options_.numberBadge) {
            syncMotion();
            contentDidChange();
        }
    });
    // A fade step patches the opacity in the snapshot instead of rebuilding it. Raising the
    // version is what makes contentImage fetch a new picture; without it the fade would repaint
    // the old one.
    connect(&thumbnailFade_, &PreviewFadeIn::opacityChanged, this, [this] {
        if (!showsThumbnail(content_.preview))
            return;
        content_.preview.opacity = thumbnailFade_.opacity();
        ++contentVersion_;
        update();
    });
    setUpHoverPreview();
    // The edit state is shared between rows, so its signal reaches rows that are not being edited;
    // isEditingLabel_ picks the one that has a label to commit.
    connect(services_.labelEdits, &LabelEditState::isEditingChanged, this, [this] {
        if (!services_.labelEdits->isEditing() && isEditingLabel_)
            commitLabel();
    });
    bindItem();
}

// Derives the row's state from item_ and options_, for a new row and a rebound one alike.
// rebuildContent comes last because it reads the truncated lines, the thumbnail and the pin state
// gathered before it.
void ClipboardItemRow::bindItem()
{
    cachedLinkThumbnail_ = options_.cachedLinkThumbnail;
    truncatedLines_ = item_->cachedTruncatedLines().value_or(QStringList());
    linkThumbnailSize_.reset();
    if (item_->type() == ClipboardItemType::link)
        if (const auto data = item_->resolvedLinkThumbnailData())
            linkThumbnailSize_ = data->size();
    // Takes only what the image cache already holds. On a miss the value stays empty and
    // showsThumbnail answers false, so the thumbnail's fade is not applied.
    previewThumbnail_ = ImageCacheService::hasItemThumbnail(*item_)
        ? services_.images->cached(ItemPreview::thumbnailKey(*item_))
        : std::nullopt;
    // The old connection goes first, even if the new item does not read Shift. Otherwise a rebound
    // row would go on rebuilding for the previous item, or rebuild twice for one key press.
    disconnect(shiftChanges_);
    if (ItemPreview::readsShift(*item_))
        shiftChanges_ = connect(
            services_.modifiers, &ModifierKeyManager::isShiftPressedChanged, this, &ClipboardItemRow::contentDidChange);
    watchSelection();
    watchItem();
    // The controller comes with the options and may differ after a rebind, so this connection is
    // renewed too. The start of a live resize cancels the hover trigger.
    disconnect(resizeChanges_);
    if (auto* controller = options_.panelController)
        resizeChanges_ = connect(controller, &PanelController::inLiveResizeChanged, this, [this] {
            if (options_.panelController->inLiveResize())
                trigger_->cancel();
        });
    syncNumberBadgeWidget();
    rebuildContent();
}

// Order matters: the preview is hidden while item_ is still the old item, the state is reset next,
// and bindItem then reads the new item and options.
void ClipboardItemRow::rebind(std::shared_ptr<ClipboardItem> item, Options options, Actions actions)
{
    // The old item's preview and timers end with it; the row starts from
    // the state a new row starts from.
    hidePreviewAtOnce();
    timestampTimer_.stop();
    item_ = std::move(item);
    options_ = std::move(options);
    actions_ = std::move(actions);
    linesLoading_ = false;
    cachedTimestamp_.clear();
    pressedGlyph_ = QRectF();
    // The swipe and label editing flags are not reset here. rebindSwipeable turns down a row that
    // is open, being swiped or edited, so they are already false when it calls this.
    isKeyboardSelected_ = false;
    isKeyboardNavigating_ = false;
    // The selection fields were cleared directly, without setSelectionFlags, so the catcher has to
    // be told separately that the hover is over.
    if (catcher_)
        catcher_->setIsHovering(false);
    thumbnailFade_.reset();
    // Jumping rather than animating keeps the new item from gliding out of the old item's hover or
    // swipe state.
    for (Transition* moving : {menuShown_, trailingReserve_, badgeFade_, swipedFill_})
        moving->jumpTo(0);
    bindItem();
    // A row rebound out of use loads when it comes back into use.
    if (isVisible() && inUse_)
        loadOnAppear();
    update();
}

ItemNumberBadge* ClipboardItemRow::makeNumberBadge()
{
    // Beside the pin glyph when pinned, else a text-size inset from the edge.
    return new ItemNumberBadge(
        *services_.badges, *services_.frames, options_.numberBadge, ItemNumberBadge::Style::chip,
        [this](const QSizeF& parent, const QSizeF& badge) {
            // The placement is worked out when the badge asks for it, from the current options_
            // and content_. That is why syncNumberBadge has to follow a change of pin state or
            // font size. A pinned row uses 20; otherwise the inset starts from 12, or 6 when
            // compact, and scales with the font.
            const qreal trailing =
                rowIsPinned() ? 20 : RowInsets::fontScaledInset(options_.compact ? 6 : 12, content_.fontSize);
            return ItemNumberBadge::trailingChipRect(parent, badge, trailing, {});
        },
        this);
}

void ClipboardItemRow::syncNumberBadgeWidget()
{
    // Made for the row's first number, or before its first show in a column
    // of badges, and kept, blank without a number, across new places and items.
    if (numberBadge_) {
        numberBadge_->setNumber(options_.numberBadge);
    } else if (options_.numberBadge || options_.columnShowsNumberBadges) {
        numberBadge_ = makeNumberBadge();
        numberBadge_->show();
    }
}

// The badge widget outlives its number, so a row that has lost its number returns null here
// although the blank widget still exists.
ItemNumberBadge* ClipboardItemRow::numberBadge() const
{
    return options_.numberBadge ? numberBadge_ : nullptr;
}

// A cheaper path than rebind for a row whose item stays and only its place changes. The snapshot
// holds neither the index nor the number, so it is not rebuilt and the height is not measured
// again.
void ClipboardItemRow::setItemIndex(std::optional<int> itemIndex, std::optional<int> numberBadge)
{
    if (itemIndex == options_.itemIndex && numberBadge == options_.numberBadge)
        return;
    options_.itemIndex = itemIndex;
    // The flags compare the selection with the row's place, so they need the new index even when
    // the badge number stays the same.
    if (selectionFlags_)
        selectionFlags_->setItemIndex(itemIndex);
    if (numberBadge == options_.numberBadge)
        return;
    const bool hadBadge = options_.numberBadge.has_value();
    options_.numberBadge = numberBadge;
    syncNumberBadgeWidget();
    syncNumberBadge();
    // With or without a badge the corner fades differ.
    if (hadBadge != numberBadge.has_value()) {
        syncMotion();
        update();
    }
}

// The context announces changes for all its objects, so the handler compares pointers to find this
// row's item. An item without a context is not watched, and the old connection is dropped either
// way.
void ClipboardItemRow::watchItem()
{
    disconnect(itemChanges_);
    if (ModelContext* context = item_->modelContext())
        itemChanges_ = connect(context, &ModelContext::attributeChanged, this, [this](PersistentModel* object, int) {
            if (object == item_.get())
                itemDidChange();
        });
}

ClipboardItemRow::~ClipboardItemRow() = default;

namespace {

SwipeableRow::Options swipeOptions(
    const ClipboardItemRow& row, const ClipboardItemRow::Options& options, const ClipboardItemRow::Actions& actions)
{
    SwipeableRow::Options swipe;
    // The column is part of the id, so one item shown in two columns gets two ids. Column "a"
    // gives "a-" followed by the 36 upper-case characters of the UUID.
    swipe.itemId = options.columnId + u'-' + row.item()->id().toString(QUuid::WithoutBraces).toUpper();
    swipe.isPinned = row.rowIsPinned();
    swipe.showPinAction = options.showPinAction;
    swipe.compact = options.compact;
    swipe.isHovered = row.flags().isHoverSelected();
    swipe.onPin = actions.onPin;
    swipe.onDelete = actions.onDelete;
    return swipe;
}

} // namespace

// Joins row and wrapper in both directions: swipe state comes down to the row, while hover and pin
// state go up to the wrapper. The receiver is the context of each connection, so it ends when
// either side is destroyed.
SwipeableRow* ClipboardItemRow::makeSwipeable(ClipboardItemRow* row, QWidget* parent)
{
    auto* wrapper = new SwipeableRow(row->services_, swipeOptions(*row, row->options_, row->actions_), row, parent);
    connect(wrapper, &SwipeableRow::swipeFlagsChanged, row, &ClipboardItemRow::setSwipeFlags);
    connect(row, &ClipboardItemRow::hoverSelectedChanged, wrapper, &SwipeableRow::setIsHovered);
    connect(row, &ClipboardItemRow::contentChanged, wrapper, [wrapper, row] { wrapper->setIsPinned(row->rowIsPinned()); });
    // Signals sent before the connection was made are lost, so the wrapper's present state is
    // copied once by hand.
    row->setSwipeFlags(wrapper->isOpen(), wrapper->isSwiping());
    return wrapper;
}

// Reuses a wrapper and its row for another item. It returns false with both unchanged if the
// content is not a row of this type, or if a label edit or a swipe would be cut off halfway.
bool ClipboardItemRow::rebindSwipeable(
    SwipeableRow& wrapper, std::shared_ptr<ClipboardItem> item, Options options, Actions actions)
{
    auto* row = qobject_cast<ClipboardItemRow*>(wrapper.content());
    if (!row || row->isEditingLabel() || wrapper.isOpen() || wrapper.isSwiping())
        return false;
    row->rebind(std::move(item), std::move(options), std::move(actions));
    // The row is rebound first because swipeOptions reads its item, pin state and hover flags. The
    // options come from the row, since the parameters have been moved from by now.
    wrapper.rebind(swipeOptions(*row, row->options_, row->actions_));
    return true;
}

RowLook::Flags ClipboardItemRow::flags() const
{
    RowLook::Flags flags;
    flags.isKeyboardSelected = isKeyboardSelected_;
    flags.isKeyboardNavigating = isKeyboardNavigating_;
    flags.isSwipedOpen = isSwipedOpen_;
    flags.isSwiping = isSwiping_;
    flags.pinned = rowIsPinned();
    flags.compact = options_.compact;
    return flags;
}

// A pin state given in the options wins over the item's own, also when it is false.
bool ClipboardItemRow::rowIsPinned() const
{
    return options_.effectiveIsPinned.value_or(item_->isPinned());
}

void ClipboardItemRow::watchSelection()
{
    if (!options_.selection) {
        // The pointer is cleared before the object is deleted, so selectionFlags_ never points at
        // a dead object. Deleting it also ends its connection to readSelection.
        delete std::exchange(selectionFlags_, nullptr);
        return;
    }
    // A rebound row's flags watch the new item's and place's flags.
    if (selectionFlags_) {
        selectionFlags_->watch(options_.selection, options_.columnIndex, item_->id(), options_.itemIndex);
    } else {
        selectionFlags_ =
            new ItemSelectionFlags(options_.selection, options_.columnIndex, item_->id(), options_.itemIndex, this);
        connect(selectionFlags_, &ItemSelectionFlags::changed, this, &ClipboardItemRow::readSelection);
    }
    // The fields are set directly instead of through setSelectionFlags, so binding a row that is
    // already selected neither starts the hover trigger nor emits hoverSelectedChanged.
    isKeyboardSelected_ = selectionFlags_->isHighlighted();
    isKeyboardNavigating_ = selectionFlags_->isKeyboardNavigating();
    showPinnedMenu_ = rowIsPinned() && flags().hoverActionsShown();
}

void ClipboardItemRow::readSelection()
{
    setSelectionFlags(selectionFlags_->isHighlighted(), selectionFlags_->isKeyboardNavigating());
}

void ClipboardItemRow::setSelectionFlags(bool isKeyboardSelected, bool isKeyboardNavigating)
{
    if (isKeyboardSelected == isKeyboardSelected_ && isKeyboardNavigating == isKeyboardNavigating_)
        return;
    // Hover is worked out from the flags, so the old value has to be taken before the two fields
    // change; it is compared again at the end to find a real change.
    const bool wasHovered = flags().isHoverSelected();
    const bool wasSelected = isKeyboardSelected_;
    isKeyboardSelected_ = isKeyboardSelected;
    isKeyboardNavigating_ = isKeyboardNavigating;
    syncPinnedMenu();
    update();
    const bool hovered = flags().isHoverSelected();
    if (catcher_)
        catcher_->setIsHovering(hovered);
    // Only the loss of the selection hides the preview at once. A change of the keyboard flag
    // alone leaves that to the hover handling below.
    if (wasSelected && !isKeyboardSelected)
        hidePreviewAtOnce();
    if (hovered != wasHovered) {
        trigger_->handleHoverChange(hovered);
        emit hoverSelectedChanged(hovered);
    }
}

void ClipboardItemRow::setSwipeFlags(bool isSwipedOpen, bool isSwiping)
{
    if (isSwipedOpen == isSwipedOpen_ && isSwiping == isSwiping_)
        return;
    isSwipedOpen_ = isSwipedOpen;
    isSwiping_ = isSwiping;
    syncPinnedMenu();
    update();
}

void ClipboardItemRow::setAnyItemDragging(bool dragging)
{
    // Only the start of a drag hides the preview; repeated calls with true do nothing more.
    if (dragging && !isAnyItemDragging_)
        hidePreviewAtOnce();
    isAnyItemDragging_ = dragging;
}

// Call this after a selection or swipe field has changed. showPinnedMenu_ is set first because
// syncMotion uses it as the menu button's target.
void ClipboardItemRow::syncPinnedMenu()
{
    showPinnedMenu_ = rowIsPinned() && flags().hoverActionsShown();
    syncNumberBadge();
    syncMotion();
}

// Sends the four transitions to the targets that follow from the current flags. paintEvent reads
// their moving values, so a new flag shows as a glide and not a jump.
void ClipboardItemRow::syncMotion()
{
    const RowLook::Flags now = flags();
    // A row not on screen yet shows its state at once.
    const bool shown = isVisible();
    const auto move = [shown](Transition* value, qreal target, FrameClock::Seconds duration) {
        if (shown)
            value->animateTo(target, duration);
        else
            value->jumpTo(target);
    };
    // The menu button fades over 0.2 s, at once on battery power.
    move(menuShown_, showPinnedMenu_ ? 1 : 0, services_.power->isOnBattery() ? 0ms : menuRevealDuration);
    move(trailingReserve_, RowInsets::trailingReserve(now.hoverActionsShown(), now.pinned), hoverFadeDuration);
    const bool commandHeld = services_.badges->isCommandHeld();
    move(badgeFade_,
        RowInsets::badgeFadeOpacity(
            now.hoverActionsShown(), options_.compact, options_.numberBadge.has_value(), commandHeld),
        badgeFadeDuration);
    // Only the code card's fill glides when the row is swiped open or shut.
    move(swipedFill_, isSwipedOpen_ ? 1 : 0, content_.variant == RowLook::Variant::code ? codeFillDuration : 0ms);
}

qreal ClipboardItemRow::menuButtonOpacity() const
{
    return menuShown_->value();
}

void ClipboardItemRow::syncNumberBadge()
{
    if (!numberBadge_)
        return;
    // The badge gives way to a row selected without the keyboard and to a swipe. Selected true
    // with navigating true keeps it; selected true with navigating false hides it.
    numberBadge_->setSuppressed((isKeyboardSelected_ && !isKeyboardNavigating_) || isSwipedOpen_ || isSwiping_);
    numberBadge_->updatePlacement();
}

// Fills a fresh snapshot from the item, settings and palette, then swaps it in whole. It neither
// repaints nor tells the layout; contentDidChange does that around it.
void ClipboardItemRow::rebuildContent()
{
    AppSettings& settings = *services_.settings;
    const bool dark = isDark();
    const QPalette& colors = palette();
    RowContent content;
    content.variant = RowLook::variantOf(item_->type());
    content.compact = options_.compact;
    content.fontSize = settings.fontSize();
    content.minRowContentHeight = settings.minRowContentHeight();
    content.pinned = rowIsPinned();
    content.label = item_->pinnedLabel().value_or(QString());
    content.editingLabel = isEditingLabel_;
    // The label's place is kept while it is being edited, even when it is still empty.
    content.showsLabel = isEditingLabel_ || !content.label.isEmpty();
    content.codeBaseFont = settings.codeFont(settings.fontSize());
    content.primary = colors.color(QPalette::WindowText);
    content.secondary = SharedLook::withOpacity(content.primary, 0.55);
    content.linkColor = SharedLook::linkText(colors);
    content.dark = dark;
    if (settings.debugShowTimestamps() && content.variant != RowLook::Variant::link)
        content.diagnostics = cachedTimestamp_;

    switch (content.variant) {
    case RowLook::Variant::other:
        content.preview = ItemPreview::of(*item_, previewThumbnail_, previewContext(content.secondary));
        // The fade's current value is carried over, so a rebuild in the middle of a fade does not
        // make the thumbnail jump to full strength.
        if (showsThumbnail(content.preview))
            content.preview.opacity = thumbnailFade_.opacity();
        content.title = titleOf(*item_, content.titleMedium);
        break;
    case RowLook::Variant::link:
        content.linkThumbnail = cachedLinkThumbnail_;
        content.linkTitle = linkTitleOf(*item_);
        content.linkAddress = item_->displayTitle().value_or(QString());
        break;
    case RowLook::Variant::code:
        // The line objects are matched to truncatedLines_ first, so the line indexes used below
        // stay within the list. The indent is read from the source line again because the line
        // objects were given only the text after it.
        syncCodeLines();
        for (const CachedCodeLine* line : codeLines_)
            content.codeLines.append(
                {CodeLineParts::of(truncatedLines_.at(line->line().lineIndex)).shownIndent, line->displayText()});
        break;
    }
    // What a screen reader says for the row: its label and what it shows.
    const QString shown = item_->displayTitle().value_or(item_->textContent().value_or(QString()));
    // The text is cut to 200 characters before its white space is collapsed, so a long item is not
    // processed whole. Label "Key" with the text "a", a line break and "b" gives "Key: a b".
    setAccessibleName((content.label.isEmpty() ? QString() : content.label + QStringLiteral(": "))
        + shown.left(accessibleNameLength).simplified());
    setAccessibleDescription(content.pinned ? tr("Pinned") : QString());
    content_ = std::move(content);
    // Any change to content_ must raise this number, or the old height and picture would go on
    // being used.
    ++contentVersion_;
    // This has to follow the swap, since the badge's placement reads the font size from content_.
    syncNumberBadge();
}

bool ClipboardItemRow::showsThumbnail(const RowContent::Preview& preview) const
{
    // A group of files shows the file manager's icon, which does not fade.
    return previewThumbnail_ && preview.kind == RowContent::Preview::Kind::thumbnail
        && preview.image.cacheKey() == previewThumbnail_->cacheKey();
}

ItemPreview::Context ClipboardItemRow::previewContext(const QColor& secondary) const
{
    ItemPreview::Context context;
    context.dark = isDark();
    context.secondary = secondary;
    context.shiftHeld = ItemPreview::readsShift(*item_) && services_.modifiers->isShiftPressed();
    // Only a group of files shows the file manager's icon; it is looked up once.
    if (const auto several = item_->additionalFileURLStrings(); several && !several->isEmpty())
        context.fileManagerIcon = FileManagerIcon::image();
    return context;
}

// Keeps as many line objects as there are lines to show, reusing those it has. A compact row with
// 5 lines keeps 1; with no lines it keeps none.
void ClipboardItemRow::syncCodeLines()
{
    AppSettings& settings = *services_.settings;
    const qsizetype shown = options_.compact ? std::min<qsizetype>(truncatedLines_.size(), 1) : truncatedLines_.size();
    while (qsizetype(codeLines_.size()) > shown) {
        delete codeLines_.back();
        codeLines_.pop_back();
    }
    while (qsizetype(codeLines_.size()) < shown) {
        auto* line = new CachedCodeLine(*services_.highlights, this);
        connect(line, &CachedCodeLine::changed, this, &ClipboardItemRow::contentDidChange);
        codeLines_.push_back(line);
    }
    // Reused lines are set again as well, because the item, theme or appearance may have changed
    // since they were made.
    for (qsizetype i = 0; i < shown; ++i)
        codeLines_[i]->setLine({CodeLineParts::of(truncatedLines_.at(i)).rest, item_, i, item_->resolvedCodeLanguage(),
            isDark(), settings.codeTheme(), HighlightContext::grid});
}

void ClipboardItemRow::contentDidChange()
{
    // The old height has to be read before the rebuild, which replaces the content it is measured
    // from. The layout is then told only of a real change, so a mere change of colour does not lay
    // out the column again.
    const int oldHeight = heightForWidth(width());
    rebuildContent();
    if (heightForWidth(width()) != oldHeight)
        updateGeometry();
    update();
    emit contentChanged();
}

bool ClipboardItemRow::isDark() const
{
    return SharedLook::appearanceOf(palette()) == SharedLook::Appearance::dark;
}

// Remembers one measurement, valid for one width and one content version, as layouts tend to ask
// repeatedly.
int ClipboardItemRow::heightForWidth(int width) const
{
    if (measured_.width != width || measured_.version != contentVersion_)
        measured_ = {width, contentVersion_, services_.rowImages->height(item_->id(), content_, width)};
    return measured_.height;
}

QSize ClipboardItemRow::sizeHint() const
{
    // Before the first layout the widget may have no width, so 300 stands in to get a usable
    // height.
    const int width = this->width() > 0 ? this->width() : 300;
    return {width, heightForWidth(width)};
}

// ---- Painting --------------------------------------------------------------

const RowImageCache::Painted& ClipboardItemRow::contentImage(qreal dpr)
{
    // The size is rounded to whole device pixels: a width of 301 at a scale of 1.5 is 451.5 and
    // becomes 452. A new size or a new content version fetches the picture again.
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (imageVersion_ == contentVersion_ && contentImage_.image.size() == pixels)
        return contentImage_;
    contentImage_ = services_.rowImages->image(item_->id(), content_, width(), pixels, dpr);
    imageVersion_ = contentVersion_;
    return contentImage_;
}

namespace {

// The content's inked part alone at the scale of 1 (a clear pixel blended
// over leaves the row as it is); the whole image at other scales.
void drawContent(QPainter& painter, const QImage& image, const QRect& inked)
{
    // The inked rectangle serves as both source and target here, which holds only while one image
    // pixel is one widget unit.
    if (image.devicePixelRatio() == 1)
        painter.drawImage(inked.topLeft(), image, inked);
    else
        painter.drawImage(QPointF(0, 0), image);
}

} // namespace

// Paints from back to front: card fill, content with its fades, border, then the glyphs, which
// therefore stay clear of the fade mask.
void ClipboardItemRow::paintEvent(QPaintEvent*)
{
    const RowLook::Flags flags = this->flags();
    const RowLook::Variant variant = content_.variant;
    const bool dark = isDark();
    const QColor primary = palette().color(QPalette::WindowText);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal radius = RowLook::cornerRadius(options_.compact);
    const RowLook::Card look = RowLook::card(variant, flags, primary, dark);
    // The fill is mixed from the card's shut and open looks, with swipedFill_ going from 0 for
    // shut to 1 for open. The border comes from the actual flags and so changes at once.
    RowLook::Flags shut = flags;
    shut.isSwipedOpen = false;
    RowLook::Flags open = flags;
    open.isSwipedOpen = true;
    const QColor fill = SharedLook::mix(RowLook::card(variant, shut, primary, dark).fill,
        RowLook::card(variant, open, primary, dark).fill, swipedFill_->value());
    card_.paintFill(painter, size(), radius, fill);

    const qreal fontSize = content_.fontSize;
    const bool hasBadge = options_.numberBadge.has_value();
    RowFadeMask mask;
    mask.trailingReserve = trailingReserve_->value();
    mask.pinned = flags.pinned;
    mask.badgeFadeWidth = RowInsets::badgeFadeWidth(flags.hoverActionsShown(), options_.compact, hasBadge, fontSize);
    mask.badgeFadeOpacity = badgeFade_->value();
    const RowImageCache::Painted& content = contentImage(devicePixelRatioF());
    // With no fade to apply the shared picture is drawn directly, without a copy.
    if (mask.isEmpty()) {
        drawContent(painter, content.image, content.inked);
    } else {
        // These four values decide the mask. The faded copy is made again only when one of them,
        // the content version or the size differs, so repaints at rest reuse it while a running
        // fade renews it.
        const std::array<qreal, 4> key{
            mask.trailingReserve, mask.pinned ? 1.0 : 0.0, mask.badgeFadeWidth, mask.badgeFadeOpacity};
        if (fadedVersion_ != imageVersion_ || fadedKey_ != key || fadedImage_.size() != content.image.size()) {
            // The mask works on a deep copy, so contentImage_ stays unfaded for the next mask.
            fadedImage_ = content.image.copy();
            mask.apply(fadedImage_);
            fadedVersion_ = imageVersion_;
            fadedKey_ = key;
        }
        // The fades only take pixels away.
        drawContent(painter, fadedImage_, content.inked);
    }

    if (look.border)
        card_.paintBorder(painter, size(), radius, *look.border);

    // While the menu button fades out, showPinnedMenu_ is already false but the glyph must still
    // be drawn, hence the second test. The hit rectangles use showPinnedMenu_ alone, so a fading
    // button no longer takes clicks.
    RowGlyphStack stack{RowLook::glyphs(flags, showPinnedMenu_ || menuShown_->value() > 0)};
    stack.menuOpacity = menuShown_->value();
    stack.paint(painter, width(), SharedLook::secondaryGlyph(palette()), RowLook::glyphHalo(dark));
}

QRectF ClipboardItemRow::deleteGlyphRect() const
{
    return RowGlyphStack{RowLook::glyphs(flags(), showPinnedMenu_)}.deleteRect(width());
}

QRectF ClipboardItemRow::menuButtonRect() const
{
    return RowGlyphStack{RowLook::glyphs(flags(), showPinnedMenu_)}.menuButtonRect(width());
}

void ClipboardItemRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLabelField();
}

void ClipboardItemRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The snapshot holds colours taken from the palette, so it has to be rebuilt and not just
    // repainted.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        contentDidChange();
}

// ---- Input -----------------------------------------------------------------

void ClipboardItemRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF at = event->position();
    // The glyph buttons are a little larger to hit than they are drawn.
    const auto grown = [](const QRectF& r) { return r.isEmpty() ? r : r.adjusted(-3, -3, 3, 3); };
    // An empty rectangle means that no glyph is pressed; the release relies on this to tell a
    // glyph click from a row click.
    pressedGlyph_ = QRectF();
    // A glyph 20 wide can be hit over 26. One that is not shown has an empty rectangle and is not
    // grown, as it would otherwise become a 6 by 6 target.
    for (const QRectF& glyph : {grown(deleteGlyphRect()), grown(menuButtonRect())})
        if (glyph.contains(at))
            pressedGlyph_ = glyph;
    event->accept();
}

void ClipboardItemRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPointF at = event->position();
    // A press that began on a glyph never selects the row: released on the glyph it runs that
    // action, released elsewhere in the row it does nothing.
    if (!pressedGlyph_.isEmpty()) {
        const bool inside = pressedGlyph_.contains(at);
        // The rectangles are worked out afresh and compared with the pressed one, so a glyph that
        // has gone since the press matches nothing.
        const bool onDelete = inside && deleteGlyphRect().intersects(pressedGlyph_);
        const bool onMenu = inside && menuButtonRect().intersects(pressedGlyph_);
        pressedGlyph_ = QRectF();
        if (onDelete && actions_.onDelete)
            actions_.onDelete();
        if (onMenu)
            showActionMenu();
        return;
    }
    // A click on a row that is open or being swiped does not select it. The glyphs were handled
    // above, so they are not held back by this test.
    if (isSwipedOpen_ || isSwiping_)
        return;
    if (actions_.onSelect)
        actions_.onSelect();
}
