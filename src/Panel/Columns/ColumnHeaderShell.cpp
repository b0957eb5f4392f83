/*
 * Lays out, paints and handles the mouse for a column's header row without child widgets. Inputs,
 * chrome and width feed the row rules, and areas() turns the result into rectangles that painting,
 * hover, clicks and the accessible controls share, so what is drawn and what reacts stay aligned.
 * Hover state drives the fade of "Clear" and, in a narrow row, lets it replace the view toggle. A
 * running History toggle holds back new hover, and its fade progress moves and dims the sliding
 * toggle.
 */
#include "Panel/Columns/ColumnHeaderShell.h"

#include "Look/SharedLook.h"
#include "Panel/Columns/ColumnHeaderAccessible.h"
#include "Panel/Columns/ColumnHeaderRules.h"
#include "Panel/State/Layout/HistoryToggleFades.h"
#include "Panel/State/PanelController.h"
#include "Platform/Core/Transition.h"
#include "Platform/Desktop/PowerSourceMonitor.h"
#include "Platform/Shell/Symbols.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace std::chrono_literals;

namespace {

constexpr qreal toggleSide = 24;
constexpr qreal toggleRadius = 6;
constexpr qreal historySymbolSide = 16;
// The sliding History toggle of a kind column: its leading inset, and how
// far it and the title after it slide left as the toggle fades out.
constexpr qreal slidingToggleInset = 14;
constexpr qreal slidingToggleTravel = 26;
constexpr qreal clearOpacityHovered = 1.0;
constexpr qreal clearOpacityResting = 0.6;
// "Clear" fades in and out with the header's hover over this time.
constexpr auto hoverFadeDuration = 150ms;

QFont titleFont(const QFont& base)
{
    return SharedLook::sizedFont(base, 13, QFont::DemiBold);
}

QFont clearFont(const QFont& base)
{
    return SharedLook::sizedFont(base, 12, QFont::Normal);
}

QString clearText()
{
    return ColumnHeaderShell::tr("Clear");
}

// The actions are not drawn.
bool showsSame(const ColumnHeaderShell::Inputs& a, const ColumnHeaderShell::Inputs& b)
{
    return a.title == b.title && a.showHistoryToggle == b.showHistoryToggle && a.isHistoryColumn == b.isHistoryColumn
        && a.showViewModeToggle == b.showViewModeToggle && a.viewMode == b.viewMode;
}

} // namespace

ColumnHeaderShell::ColumnHeaderShell(const PanelServices& services, QWidget* parent)
    : QWidget(parent)
    , fades_(*services.historyFades)
    , power_(*services.power)
    , clearShown_(new Transition(0, this))
{
    connect(clearShown_, &Transition::changed, this, qOverload<>(&QWidget::update));
    ColumnHeaderAccessible::install();
    // Without tracking, move events arrive only while a button is held, and hover would not follow
    // the pointer.
    setMouseTracking(true);
    // The height comes from the size hint, so changes that affect it must call updateGeometry().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&fades_, &HistoryToggleFades::toggleProgressChanged, this, qOverload<>(&QWidget::update));
}

void ColumnHeaderShell::setInputs(Inputs inputs)
{
    // The column hands its inputs over at every layout pass; only a change of
    // what the header shows moves or repaints it.
    const bool same = showsSame(inputs, inputs_);
    // Stored even when nothing visible differs, because the callbacks are not part of the
    // comparison and a click must run the latest ones.
    inputs_ = std::move(inputs);
    if (same)
        return;
    updateGeometry();
    update();
}

void ColumnHeaderShell::setChrome(PanelChrome* chrome)
{
    if (chrome_ == chrome)
        return;
    // Otherwise the previous chrome would go on triggering repaints of this header.
    if (chrome_)
        disconnect(chrome_, nullptr, this, nullptr);
    chrome_ = chrome;
    // A new set of clearable columns repaints only the headers whose title
    // or "Clear" it changes.
    if (chrome)
        connect(chrome, &PanelChrome::clearableCategoriesChanged, this, [this] {
            // A category becoming clearable can add "Clear" and shorten the title, so the texts
            // that would be drawn now are compared with those of the last paint.
            if (drawnTexts(areas()) != painted_)
                update();
        });
    update();
}

void ColumnHeaderShell::setChromeMode(PanelChrome::Mode mode)
{
    if (chromeMode_ == mode)
        return;
    chromeMode_ = mode;
    // Outside the columns layout the header takes no height and no clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents, !isShownInColumns());
    updateGeometry();
    update();
}

bool ColumnHeaderShell::isClearable() const
{
    // Categories are matched by title, so the title has to be spelt exactly as in the chrome's
    // set.
    return chrome_ && chrome_->clearableCategories().contains(inputs_.title);
}

bool ColumnHeaderShell::isToggling() const
{
    return controller_ && controller_->isHistoryToggling();
}

qreal ColumnHeaderShell::wideIdealWidth() const
{
    using namespace ColumnHeaderRules;
    // Sums the same pieces that areas() places, so the two must change together. With no History
    // toggle, a 60 wide title, a 30 wide "Clear" and a view toggle: 18 + 14 + 60 + (6 + 30) + (6 +
    // 2 + 24) = 160.
    qreal width =
        leadingPadding(inputs_.showHistoryToggle, inputs_.isHistoryColumn) + trailingPadding(inputs_.showViewModeToggle);
    if (inputs_.showHistoryToggle)
        width += toggleSide + spacing + (inputs_.isHistoryColumn ? 0 : slidingToggleInset);
    width += texts_.advance(inputs_.title, titleFont(font()));
    // The wide form is asked for explicitly, since isNarrow() is itself decided from this width
    // and would otherwise recurse.
    const RowContent wide = rowContent(false, inputs_.showViewModeToggle, isClearable(), false);
    if (wide.clearPresent)
        width += spacing + texts_.advance(clearText(), clearFont(font()));
    if (wide.togglePresent)
        width += spacing + (wide.clearPresent ? 2 : 0) + toggleSide;
    return width;
}

bool ColumnHeaderShell::isNarrow() const
{
    // An exact fit counts as wide: with an ideal width of 160, the row turns narrow at 159.
    return width() < wideIdealWidth();
}

bool ColumnHeaderShell::showsClear() const
{
    return ColumnHeaderRules::rowContent(isNarrow(), inputs_.showViewModeToggle, isClearable(), yieldsToClear_).clearPresent;
}

bool ColumnHeaderShell::showsViewModeToggle() const
{
    return ColumnHeaderRules::rowContent(isNarrow(), inputs_.showViewModeToggle, isClearable(), yieldsToClear_)
        .togglePresent;
}

QList<ColumnHeaderShell::Control> ColumnHeaderShell::controls() const
{
    if (!isShownInColumns())
        return {};
    using Kind = Control::Kind;
    const Areas area = areas();
    QList<Control> shown;
    // The same test guards hover and clicks, so the accessible button appears only while the
    // painted toggle would react.
    if (takesHistoryToggleClicks() && inputs_.onToggleHistory) {
        const bool collapsed = controller_ && controller_->isHistoryCollapsed();
        shown.append({Kind::historyToggle, collapsed ? tr("Show History") : tr("Hide History"),
            area.historyToggle.toAlignedRect(), inputs_.onToggleHistory});
    }
    if (isClearable() && inputs_.onClearRequested) {
        // In a narrow row the view toggle may occupy the place of "Clear". The action is still
        // offered, over the title, because hovering there is what brings "Clear" out.
        const QRectF place = area.clear.isEmpty() ? area.title : area.clear;
        shown.append({Kind::clear, clearText(), place.toAlignedRect(), inputs_.onClearRequested});
    }
    if (showsViewModeToggle() && inputs_.onToggleViewMode) {
        const bool list = inputs_.viewMode == AppSettings::ColumnViewMode::list;
        shown.append({Kind::viewModeToggle, list ? tr("Show as Grid") : tr("Show as List"),
            area.viewModeToggle.toAlignedRect(), inputs_.onToggleViewMode});
    }
    return shown;
}

QSize ColumnHeaderShell::sizeHint() const
{
    if (!isShownInColumns())
        return {0, 0};
    const qreal height = ColumnHeaderRules::topPadding + ColumnHeaderRules::rowHeight + ColumnHeaderRules::bottomPadding;
    // The width is rounded up so that a header given its hinted width does not fall just short of
    // a fractional ideal and turn narrow. The height is 20 + 24 + 4 = 48.
    return {static_cast<int>(std::ceil(wideIdealWidth())), static_cast<int>(height)};
}

QSize ColumnHeaderShell::minimumSizeHint() const
{
    // A zero minimum width lets the layout squeeze the column below its ideal, which is when the
    // narrow form applies.
    return {0, sizeHint().height()};
}

ColumnHeaderShell::Areas ColumnHeaderShell::areas() const
{
    using namespace ColumnHeaderRules;
    const qreal top = topPadding;
    qreal left = leadingPadding(inputs_.showHistoryToggle, inputs_.isHistoryColumn);
    // The controls are packed from the right and the title takes what remains. At width 300 with
    // no History toggle and a 30 wide "Clear", the view toggle spans 262 to 286, "Clear" 224 to
    // 254, and the title 18 to 218.
    qreal right = width() - trailingPadding(inputs_.showViewModeToggle);
    Areas result;
    const RowContent row = rowContent(isNarrow(), inputs_.showViewModeToggle, isClearable(), yieldsToClear_);
    if (row.togglePresent) {
        result.viewModeToggle = QRectF(right - toggleSide, top, toggleSide, rowHeight);
        right -= toggleSide + (row.clearPresent ? 2 : 0) + spacing;
    }
    if (row.clearPresent) {
        // When the row is too small, "Clear" shrinks to the space left, and the inner maximum
        // keeps its width from going negative.
        const qreal clearWidth = std::min(texts_.advance(clearText(), clearFont(font())), std::max<qreal>(0, right - left));
        result.clear = QRectF(right - clearWidth, top, clearWidth, rowHeight);
        right -= clearWidth + spacing;
    }
    qreal slide = 0;
    if (inputs_.showHistoryToggle) {
        // The sliding toggle of a kind column stands in by its inset and,
        // with the title after it, slides left as it fades out.
        if (isSlidingToggle()) {
            left += slidingToggleInset;
            // Progress 1 gives no shift, 0.5 gives -13 and 0 gives -26. Fully faded, the title
            // starts at 14 + 24 + 6 - 26 = 18, the same leading edge as in a header without a
            // toggle.
            slide = (1 - toggleProgress()) * -slidingToggleTravel;
        }
        result.historyToggle = QRectF(left + slide, top, toggleSide, rowHeight);
        left += toggleSide + spacing;
    }
    result.title = QRectF(left + slide, top, std::max<qreal>(0, right - left), rowHeight);
    return result;
}

ColumnHeaderShell::DrawnTexts ColumnHeaderShell::drawnTexts(const Areas& area) const
{
    DrawnTexts drawn;
    // Truncating to whole pixels errs towards cutting the title early, not letting it run past its
    // place.
    drawn.title = texts_.elided(inputs_.title, titleFont(font()), static_cast<int>(area.title.width()));
    // The title is drawn from the leading edge of its place; the place's end
    // matters only to a title cut to fit it.
    drawn.titlePlace = area.title;
    // With the width dropped, a title that fits compares equal after its place grows or shrinks,
    // and no repaint is asked for.
    if (drawn.title == inputs_.title)
        drawn.titlePlace.setWidth(0);
    // A fully faded "Clear" leaves its place empty here, so its moving or vanishing unseen does
    // not count as a change.
    if (clearShown_->value() > 0)
        drawn.clear = area.clear;
    return drawn;
}

void ColumnHeaderShell::paintEvent(QPaintEvent*)
{
    if (!isShownInColumns())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Areas area = areas();
    // Recorded at paint time, as the reference the chrome's change handler compares against.
    painted_ = drawnTexts(area);
    const QColor secondary = SharedLook::secondaryGlyph(palette());

    if (inputs_.showHistoryToggle) {
        // The sliding toggle of a kind column fades with the History column.
        painter.setOpacity(toggleProgress());
        if (historyToggleHovering_) {
            QPainterPath rounded;
            rounded.addRoundedRect(area.historyToggle, toggleRadius, toggleRadius);
            painter.fillPath(rounded, SharedLook::primaryAt(palette(), 0.1));
        }
        const QPointF corner = area.historyToggle.center() - QPointF(historySymbolSide, historySymbolSide) / 2;
        painter.drawPixmap(corner,
            Symbols::pixmap(
                QStringLiteral("rectangle.leftthird.inset.filled"), historySymbolSide, secondary, devicePixelRatioF()));
        // Opacity is painter state, so without the reset the title would fade along with the
        // toggle.
        painter.setOpacity(1);
    }

    const QFont title = titleFont(font());
    painter.setFont(title);
    painter.setPen(secondary);
    painter.drawText(area.title, Qt::AlignLeft | Qt::AlignVCenter, painted_.title);

    if (!area.clear.isEmpty() && clearShown_->value() > 0) {
        const QFont clear = clearFont(font());
        painter.setFont(clear);
        // The fade and the hover level multiply: halfway through the fade, a resting "Clear" is
        // drawn at 0.5 * 0.6 = 0.3.
        painter.setOpacity(clearShown_->value() * (clearHovering_ ? clearOpacityHovered : clearOpacityResting));
        // The width is rounded up because the place is exactly as wide as the text: cutting 30.4
        // down to 30 would elide a word that fits.
        painter.drawText(
            area.clear, Qt::AlignCenter, texts_.elided(clearText(), clear, static_cast<int>(std::ceil(area.clear.width()))));
        painter.setOpacity(1);
    }

    if (!area.viewModeToggle.isEmpty()) {
        if (toggleHovering_) {
            QPainterPath rounded;
            rounded.addRoundedRect(area.viewModeToggle, toggleRadius, toggleRadius);
            painter.fillPath(rounded, SharedLook::primaryAt(palette(), 0.1));
        }
        // The symbol shows the mode a click leads to, not the current one: a list offers the grid.
        const QString symbol = inputs_.viewMode == AppSettings::ColumnViewMode::list ? QStringLiteral("square.grid.2x2")
                                                                                     : QStringLiteral("list.bullet");
        const int side = 14;
        const QPointF corner = area.viewModeToggle.center() - QPointF(side / 2.0, side / 2.0);
        painter.drawPixmap(corner, Symbols::pixmap(symbol, side, secondary, devicePixelRatioF()));
    }
}

void ColumnHeaderShell::updateHover(QPointF position)
{
    const Areas area = areas();
    const bool toggling = isToggling();
    const bool overClear = area.clear.contains(position);
    const bool overToggle = area.viewModeToggle.contains(position);
    const bool overHistoryToggle = takesHistoryToggleClicks() && area.historyToggle.contains(position);
    // During a History toggle a highlight can go out but not come on, since controls sliding under
    // a still pointer would otherwise light up. The two tests below follow the same rule.
    if (!overClear || !toggling)
        clearHovering_ = overClear;
    if (!overToggle || !toggling)
        toggleHovering_ = overToggle;
    if (!overHistoryToggle || !toggling)
        historyToggleHovering_ = overHistoryToggle;
    // The yield flag does not depend on the last argument, so false serves even when "Clear" has
    // already taken over.
    const bool yieldFlag =
        ColumnHeaderRules::rowContent(isNarrow(), inputs_.showViewModeToggle, isClearable(), false).yieldFlag;
    // Set here but not unset: the pointer must cross from the title to "Clear", and undoing the
    // swap on the way would remove the target. leaveEvent() resets it.
    if (yieldFlag && !toggling && area.title.contains(position))
        yieldsToClear_ = true;
    update();
}

void ColumnHeaderShell::enterEvent(QEnterEvent* event)
{
    // An enter during a History toggle does not start the fade of "Clear", and updateHover() does
    // not start it later either.
    if (!isToggling())
        setHeaderHovering(true);
    updateHover(event->position());
}

void ColumnHeaderShell::setHeaderHovering(bool hovering)
{
    // The flag flips at once while the fade runs on, so clicks on "Clear" depend on the pointer
    // and not on how far the fade has come.
    headerHovering_ = hovering;
    // "Clear" fades with the hover, and changes at once on battery power.
    clearShown_->animateTo(hovering ? 1 : 0, power_.isOnBattery() ? 0ms : hoverFadeDuration);
}

void ColumnHeaderShell::mouseMoveEvent(QMouseEvent* event)
{
    updateHover(event->position());
}

void ColumnHeaderShell::leaveEvent(QEvent*)
{
    // Leaving is taken even during a History toggle.
    setHeaderHovering(false);
    clearHovering_ = false;
    toggleHovering_ = false;
    historyToggleHovering_ = false;
    yieldsToClear_ = false;
    update();
}

void ColumnHeaderShell::mousePressEvent(QMouseEvent* event)
{
    // Accepting the left press makes the header receive the matching release, where the actions
    // run. Other buttons are ignored and pass on to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ColumnHeaderShell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Areas area = areas();
    const QPointF at = event->position();
    // Only the release position decides which control acts; where the press began is not checked.
    if (area.viewModeToggle.contains(at)) {
        // Actions are optional, and a click on a control without one ends here instead of trying
        // the next area.
        if (inputs_.onToggleViewMode)
            inputs_.onToggleViewMode();
    } else if (area.clear.contains(at) && headerHovering_) {
        if (inputs_.onClearRequested)
            inputs_.onClearRequested();
    } else if (area.historyToggle.contains(at)) {
        if (takesHistoryToggleClicks() && inputs_.onToggleHistory)
            inputs_.onToggleHistory();
    }
}

qreal ColumnHeaderShell::toggleProgress() const
{
    // A toggle that does not slide reports 1, so the opacity and click tests need no separate case
    // for it.
    return isSlidingToggle() ? fades_.toggleProgress() : 1.0;
}

// Shared by controls(), updateHover() and mouseReleaseEvent(), so the accessible button, the
// highlight and the click switch on at the same point of the fade.
bool ColumnHeaderShell::takesHistoryToggleClicks() const
{
    // The sliding toggle takes clicks only once it has mostly faded in.
    return inputs_.showHistoryToggle && toggleProgress() > 0.5;
}
