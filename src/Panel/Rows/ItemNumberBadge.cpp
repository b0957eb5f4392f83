#include "Panel/Rows/ItemNumberBadge.h"

#include "Look/SharedLook.h"
#include "Panel/Rows/RowLook.h"
#include "Panel/State/NumberShortcutBadges.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal chipMinWidth = 15;
constexpr qreal chipMinHeight = 14;

qreal cornerRadius(ItemNumberBadge::Style style)
{
    return style == ItemNumberBadge::Style::chip ? 4 : 6;
}

// The number's text size in the style's digit font, measured once per
// number for all badges while the application font stays: rows that take
// another number at each search key would otherwise measure it each time.
// A handful of numbers are in use; the cap only guards against many.
QSizeF measuredText(ItemNumberBadge::Style style, int number)
{
    constexpr qsizetype cap = 256;
    // Never destroyed: a font must not outlive the application's font engines.
    static QFont& measuredIn = *new QFont;
    static QHash<std::pair<int, int>, QSizeF> measured;
    // Compared by its shared data first: the same font costs no comparison of families.
    if (const QFont now = QGuiApplication::font(); !(now == measuredIn)) {
        measuredIn = now;
        measured.clear();
    }
    const std::pair key{int(style), number};
    if (const auto found = measured.constFind(key); found != measured.constEnd())
        return *found;
    if (measured.size() >= cap)
        measured.clear();
    const QFontMetricsF metrics(ItemNumberBadge::digitFont(style));
    const QSizeF size(metrics.horizontalAdvance(QString::number(number)), metrics.height());
    measured.insert(key, size);
    return size;
}

} // namespace

ItemNumberBadge::ItemNumberBadge(NumberShortcutBadges& badges, FrameClock& frames, std::optional<int> number, Style style,
    Placement placement, QWidget* parent)
    : QWidget(parent)
    , number_(number)
    , style_(style)
    , placement_(std::move(placement))
    , clock_(frames)
{
    // The standard ease-in-out timing curve.
    easing_ = QEasingCurve(QEasingCurve::BezierSpline);
    easing_.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    keyOpacity_ = badges.isCommandHeld() ? 1 : 0;
    connect(&badges, &NumberShortcutBadges::isCommandHeldChanged, this, &ItemNumberBadge::commandHeldChanged);
    if (parent)
        parent->installEventFilter(this);
    updatePlacement();
}

ItemNumberBadge::~ItemNumberBadge()
{
    stopFade();
}

ItemNumberBadge::Placement ItemNumberBadge::trailingChip(qreal trailing, std::optional<qreal> top)
{
    return [trailing, top](
               const QSizeF& parent, const QSizeF& badge) { return trailingChipRect(parent, badge, trailing, top); };
}

QRectF ItemNumberBadge::trailingChipRect(const QSizeF& parent, const QSizeF& badge, qreal trailing, std::optional<qreal> top)
{
    const qreal y = top ? *top : (parent.height() - badge.height()) / 2;
    return QRectF(QPointF(parent.width() - trailing - badge.width(), y), badge);
}

ItemNumberBadge::Placement ItemNumberBadge::filling()
{
    return [](const QSizeF& parent, const QSizeF&) { return QRectF(QPointF(0, 0), parent); };
}

QFont ItemNumberBadge::digitFont(Style style)
{
    QFont font;
    font.setPixelSize(style == Style::chip ? 10 : 11);
    font.setWeight(QFont::DemiBold);
    return font;
}

QSizeF ItemNumberBadge::badgeSize() const
{
    // Placing a badge asks for its size at every move of its row: found once.
    if (size_)
        return *size_;
    if (!number_)
        return {};
    const QSizeF text = measuredText(style_, *number_);
    size_ = style_ == Style::cell
        ? text
        : QSizeF(std::max(chipMinWidth, std::ceil(text.width())), std::max(chipMinHeight, std::ceil(text.height())));
    return *size_;
}

QRectF ItemNumberBadge::badgeRect() const
{
    if (!number_)
        return {};
    if (!parentWidget())
        return QRectF(QPointF(0, 0), badgeSize());
    return placement_(QSizeF(parentWidget()->size()), badgeSize());
}

void ItemNumberBadge::setNumber(std::optional<int> number)
{
    if (number == number_)
        return;
    number_ = number;
    size_.reset();
    if (!number_ && fadeToken_) {
        keyOpacity_ = fadeTo_;
        stopFade();
    }
    updatePlacement();
    update();
}

void ItemNumberBadge::setSuppressed(bool suppressed)
{
    // Applied at once, also in the middle of a Ctrl fade.
    if (suppressed == suppressed_)
        return;
    suppressed_ = suppressed;
    updatePlacement();
    update();
}

bool ItemNumberBadge::event(QEvent* event)
{
    // The digit font follows the application's font.
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange) {
        size_.reset();
        updatePlacement();
    }
    return QWidget::event(event);
}

bool ItemNumberBadge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        updatePlacement();
    return QWidget::eventFilter(watched, event);
}

void ItemNumberBadge::updatePlacement()
{
    // A badge that shows nothing (blank, Ctrl up, or suppressed) takes no
    // area: Qt then leaves it out of its row's paints, and showing, moving
    // or renumbering it, as a search does to the rows' badges at every key,
    // damages nothing and costs no second repaint of the panel.
    if (!number_ || displayedOpacity() <= 0) {
        if (!geometry().isEmpty())
            setGeometry({});
        return;
    }
    const QRect outer = badgeRect().toAlignedRect().adjusted(-haloMargin, -haloMargin, haloMargin, haloMargin);
    if (outer != geometry())
        setGeometry(outer);
}

void ItemNumberBadge::commandHeldChanged(bool held)
{
    stopFade();
    fadeFrom_ = keyOpacity_;
    fadeTo_ = held ? 1 : 0;
    // A blank badge shows nothing to fade: it takes the end at once.
    if (!number_)
        keyOpacity_ = fadeTo_;
    if (keyOpacity_ == fadeTo_)
        return;
    fadeStart_ = clock_.now();
    fadeToken_ = clock_.addListener([this](const FrameClock::Frame& frame) { stepFade(frame); });
}

void ItemNumberBadge::stepFade(const FrameClock::Frame& frame)
{
    const double progress = std::clamp((frame.targetTimestamp - fadeStart_) / fadeDuration, 0.0, 1.0);
    keyOpacity_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * easing_.valueForProgress(progress);
    if (progress >= 1) {
        keyOpacity_ = fadeTo_;
        stopFade();
    }
    updatePlacement();
    if (!suppressed_)
        update();
}

void ItemNumberBadge::stopFade()
{
    if (fadeToken_)
        clock_.removeListener(fadeToken_);
    fadeToken_ = 0;
}

void ItemNumberBadge::paintEvent(QPaintEvent*)
{
    const qreal opacity = displayedOpacity();
    if (opacity <= 0 || !number_)
        return;
    const qreal dpr = devicePixelRatioF();
    const QRectF rect = QRectF(this->rect()).adjusted(haloMargin, haloMargin, -haloMargin, -haloMargin);

    // The badge and, behind it, its one-pixel halo: the badge's shape in the
    // halo colour, drawn around it.
    QImage badge((size() * dpr), QImage::Format_ARGB32_Premultiplied);
    badge.setDevicePixelRatio(dpr);
    badge.fill(Qt::transparent);
    {
        QPainter painter(&badge);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBadge(painter, rect);
    }
    QImage halo = badge;
    {
        QPainter tint(&halo);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(halo.rect(), RowLook::glyphHalo(SharedLook::appearanceOf(palette()) == SharedLook::Appearance::dark));
    }
    QPainter painter(this);
    painter.setOpacity(opacity);
    for (const QPointF offset : {QPointF(-0.75, 0), QPointF(0.75, 0), QPointF(0, -0.75), QPointF(0, 0.75)})
        painter.drawImage(offset, halo);
    painter.drawImage(QPointF(0, 0), badge);
}

void ItemNumberBadge::paintBadge(QPainter& painter, const QRectF& rect) const
{
    const QColor primary = palette().color(QPalette::WindowText);
    const qreal radius = cornerRadius(style_);
    // The regular material: the window colour, slightly see-through.
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(0.85f);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, material);
    QColor border = primary;
    border.setAlphaF(0.08f);
    painter.setPen(QPen(border, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // Stroked inside the edge.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    QColor digit = primary;
    digit.setAlphaF(0.65f);
    painter.setPen(digit);
    painter.setFont(digitFont(style_));
    painter.drawText(rect, Qt::AlignCenter, QString::number(*number_));
}
