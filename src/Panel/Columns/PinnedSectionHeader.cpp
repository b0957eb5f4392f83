#include "Panel/Columns/PinnedSectionHeader.h"

#include "Look/SharedLook.h"
#include "Platform/Shell/Symbols.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int outerPadding = 3;
constexpr int innerVertical = 4;
constexpr int innerHorizontal = 8;
constexpr int chevronSide = 10;
constexpr qreal cornerRadius = 6;

QFont labelFont(const QFont& base)
{
    return SharedLook::sizedFont(base, 11, QFont::DemiBold);
}

} // namespace

PinnedSectionHeader::PinnedSectionHeader(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PinnedSectionHeader::setExpanded(bool expanded)
{
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    update();
}

void PinnedSectionHeader::setSearching(bool searching)
{
    if (searching_ == searching)
        return;
    searching_ = searching;
    setAttribute(Qt::WA_TransparentForMouseEvents, searching);
    update();
}

QSize PinnedSectionHeader::sizeHint() const
{
    const int text = QFontMetrics(labelFont(font())).height();
    return {120, 2 * outerPadding + 2 * innerVertical + std::max(text, chevronSide)};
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

    // Hidden while closed and not hovered, the chevron still keeps its place.
    if (expanded_ || hovering_) {
        const QPointF centre(content.right() - chevronSide / 2.0, content.center().y());
        painter.translate(centre);
        if (!expanded_)
            painter.rotate(90);
        painter.drawPixmap(QPointF(-chevronSide / 2.0, -chevronSide / 2.0),
            Symbols::pixmap(QStringLiteral("chevron.up"), chevronSide, secondary, devicePixelRatioF()));
    }
}

void PinnedSectionHeader::enterEvent(QEnterEvent*)
{
    hovering_ = true;
    update();
}

void PinnedSectionHeader::leaveEvent(QEvent*)
{
    hovering_ = false;
    update();
}

void PinnedSectionHeader::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void PinnedSectionHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !searching_ && onTap_)
        onTap_();
}
