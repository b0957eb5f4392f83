/*
 * Draws one coloured symbol in the middle of a square button and reports when the pointer enters
 * or leaves. The setters store a value and ask for a repaint, a new layout or both, depending on
 * what the value affects. sizeHint and paintEvent both derive the symbol's side from the point
 * size, so the two must keep using the same scale.
 */
#include "Panel/Views/SymbolButton.h"

#include "Panel/Views/ForegroundStyle.h"
#include "Platform/Shell/Symbols.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace {

// A symbol drawn "in a font of size s" is about 1.2 s across, as a glyph
// with its side bearings would be.
constexpr qreal glyphScale = 1.2;

// A decorative symbol is a picture to a screen reader, not a button that
// does nothing when pressed.
QAccessibleInterface* makeInterface(const QString& key, QObject* object)
{
    auto* button = qobject_cast<SymbolButton*>(object);
    // Returning null leaves the object to Qt's other accessibility factories, so ordinary
    // clickable buttons keep their usual button role.
    if (key != QLatin1String("SymbolButton") || !button || !button->testAttribute(Qt::WA_TransparentForMouseEvents))
        return nullptr;
    return new QAccessibleWidget(button, QAccessible::Graphic);
}

} // namespace

SymbolButton::SymbolButton(QString symbol, qreal pointSize, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
    , pointSize_(pointSize)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A static initialiser runs once per process, so the factory is installed with the first
    // button and not again for each later one.
    static const bool accessibilityInstalled = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    Q_UNUSED(accessibilityInstalled);
}

void SymbolButton::setSymbol(const QString& symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    update();
}

void SymbolButton::setPointSize(qreal pointSize)
{
    if (qFuzzyCompare(pointSize_, pointSize))
        return;
    pointSize_ = pointSize;
    // The size hint depends on the point size, so the parent layout has to ask for it again; a
    // repaint alone would keep the old frame.
    updateGeometry();
    update();
}

void SymbolButton::setFrameSide(int side)
{
    frameSide_ = side;
    updateGeometry();
}

void SymbolButton::setStyle(Style style, double styleOpacity)
{
    style_ = style;
    styleOpacity_ = styleOpacity;
    update();
}

void SymbolButton::setOpacity(double opacity)
{
    if (qFuzzyCompare(opacity_, opacity))
        return;
    opacity_ = opacity;
    update();
}

void SymbolButton::setDecorative(bool decorative)
{
    // makeInterface reads this same attribute, so it decides the accessible role as well as the
    // handling of clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents, decorative);
}

QColor SymbolButton::symbolColor() const
{
    switch (style_) {
    case Style::tertiary:
        return ForegroundStyle::faded(ForegroundStyle::tertiary(palette()), styleOpacity_);
    case Style::tint:
        return ForegroundStyle::faded(ForegroundStyle::bannerTint(palette()), styleOpacity_);
    case Style::secondary:
        break;
    }
    return ForegroundStyle::faded(ForegroundStyle::secondary(palette()), styleOpacity_);
}

QSize SymbolButton::sizeHint() const
{
    // The frame side is only a lower bound. At 13 points the symbol needs 15.6, rounded up to 16:
    // a frame side of 24 gives 24, while 0 or 10 gives 16.
    const int side = std::max(frameSide_, qCeil(pointSize_ * glyphScale));
    return QSize(side, side);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    if (opacity_ <= 0)
        return;
    QPainter painter(this);
    // This opacity comes on top of the style opacity already passed into the symbol's colour; at 0
    // nothing is drawn, but the button keeps its place and its clicks.
    painter.setOpacity(opacity_);
    const qreal side = pointSize_ * glyphScale;
    const QPixmap symbol = Symbols::pixmap(symbol_, qRound(side), symbolColor(), devicePixelRatioF());
    // Dividing by 2.0 keeps half pixels: a 15 px symbol in a 24 px frame starts at 4.5.
    const QPointF origin((width() - qRound(side)) / 2.0, (height() - qRound(side)) / 2.0);
    painter.drawPixmap(origin, symbol);
}

void SymbolButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    if (onHover_)
        onHover_(true);
}

void SymbolButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    if (onHover_)
        onHover_(false);
}
