/*
 * Draws a clickable bar with a label and a chevron, and reports left clicks through the onTap_
 * callback. The bar does not open anything itself: its owner calls setExpanded, which picks the
 * chevron's turn and opacity. Two Transition objects hold those values and request a repaint at
 * each change, and paintEvent reads whatever they hold at that moment. Hovering lights the bar and
 * shows the chevron of a closed section, while searching turns off both the highlight and the
 * clicks.
 */
#include "Panel/Columns/PinnedSectionHeader.h"

#include "Look/SharedLook.h"
#include "Platform/Core/Transition.h"
#include "Platform/Shell/Symbols.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace std::chrono_literals;

namespace {

constexpr int outerPadding = 3;
constexpr int innerVertical = 4;
constexpr int innerHorizontal = 8;
constexpr int chevronSide = 10;
constexpr qreal cornerRadius = 6;
// The chevron turns and fades with ease-out over this time.
constexpr auto chevronDuration = 250ms;
constexpr qreal collapsedTurn = 90;

QFont labelFont(const QFont& base)
{
    return SharedLook::sizedFont(base, 11, QFont::DemiBold);
}

} // namespace

PinnedSectionHeader::PinnedSectionHeader(QWidget* parent)
    : QWidget(parent)
    , chevronTurn_(new Transition(collapsedTurn, this))
    , chevronOpacity_(new Transition(0, this))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(chevronTurn_, &Transition::changed, this, qOverload<>(&QWidget::update));
    connect(chevronOpacity_, &Transition::changed, this, qOverload<>(&QWidget::update));
}

void PinnedSectionHeader::setExpanded(bool expanded)
{
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    // Turned up while open, to the trailing side while closed.
    const qreal turn = expanded ? 0 : collapsedTurn;
    // A bar not on screen yet shows its state at once.
    if (suppressAnimation_ || !isVisible())
        chevronTurn_->jumpTo(turn);
    else
        chevronTurn_->animateTo(turn, chevronDuration, Transition::easeOut());
    // Reads expanded_, so it must come after the assignment above. The fade depends on visibility
    // alone; suppressAnimation_ affects only the turn.
    updateChevronOpacity();
    update();
}

qreal PinnedSectionHeader::chevronTurn() const
{
    return chevronTurn_->value();
}

qreal PinnedSectionHeader::chevronOpacity() const
{
    return chevronOpacity_->value();
}

void PinnedSectionHeader::updateChevronOpacity()
{
    // A hidden chevron still keeps its place in the row.
    const qreal opacity = expanded_ || hovering_ ? 1 : 0;
    if (isVisible())
        chevronOpacity_->animateTo(opacity, chevronDuration, Transition::easeOut());
    else
        chevronOpacity_->jumpTo(opacity);
}

void PinnedSectionHeader::setSearching(bool searching)
{
    if (searching_ == searching)
        return;
    searching_ = searching;
    // With this attribute Qt delivers mouse events to the widget beneath, so hovering_ can keep
    // its earlier value during a search; painting therefore tests searching_ as well.
    setAttribute(Qt::WA_TransparentForMouseEvents, searching);
    // Only the hover highlight shows whether the panel searches.
    if (hovering_)
        update();
}

QSize PinnedSectionHeader::sizeHint() const
{
    // A negative height means not measured yet. A label 14 high gives 2 * 3 + 2 * 4 + 14 = 28; a
    // label lower than the chevron still leaves room for the chevron's 10.
    if (labelHeight_ < 0)
        labelHeight_ = QFontMetrics(labelFont(font())).height();
    return {120, 2 * outerPadding + 2 * innerVertical + std::max(labelHeight_, chevronSide)};
}

void PinnedSectionHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The cached height belongs to the old font, so the next sizeHint has to measure again.
    if (event->type() == QEvent::FontChange)
        labelHeight_ = -1;
}

void PinnedSectionHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = QRectF(rect()).adjusted(0, outerPadding, 0, -outerPadding);
    QPainterPath rounded;
    rounded.addRoundedRect(bar, cornerRadius, cornerRadius);
    const bool highlighted = hovering_ && !searching_;
    painter.fillPath(rounded, highlighted ? SharedLook::mutedPrimary(palette()) : SharedLook::faintPrimary(palette()));

    const QColor secondary = SharedLook::secondaryGlyph(palette());
    const QRectF content = bar.adjusted(innerHorizontal, innerVertical, -innerHorizontal, -innerVertical);
    painter.setFont(labelFont(font()));
    painter.setPen(secondary);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, tr("PINS"));

    // Moving the origin to the chevron's centre first makes the rotation turn the picture about
    // its own middle. The painter's opacity and transform are not restored, so anything drawn
    // after this block would inherit them.
    if (chevronOpacity_->value() > 0) {
        const QPointF centre(content.right() - chevronSide / 2.0, content.center().y());
        painter.setOpacity(chevronOpacity_->value());
        painter.translate(centre);
        painter.rotate(chevronTurn_->value());
        painter.drawPixmap(QPointF(-chevronSide / 2.0, -chevronSide / 2.0),
            Symbols::pixmap(QStringLiteral("chevron.up"), chevronSide, secondary, devicePixelRatioF()));
    }
}

void PinnedSectionHeader::enterEvent(QEnterEvent*)
{
    hovering_ = true;
    updateChevronOpacity();
    update();
}

void PinnedSectionHeader::leaveEvent(QEvent*)
{
    hovering_ = false;
    updateChevronOpacity();
    update();
}

void PinnedSectionHeader::mousePressEvent(QMouseEvent* event)
{
    // Accepting the left press makes this widget receive the matching release. Other buttons are
    // ignored and so pass on to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void PinnedSectionHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // The tap counts on release and only inside the bar, so dragging off it before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !searching_ && onTap_)
        onTap_();
}
