/*
 * Lays out, paints and hit-tests the swipe buttons. Sizes and reveal values come from
 * SwipeActionMetrics on demand, and sizeHint, buttonRect and painting share the same width and
 * height helpers, so drawing and clicking agree on where a button is. The reveal progress affects
 * only painting. Font size and pin state can alter the natural width, which is remembered so that
 * a signal goes out only on a real change. A click needs its press and release in the same button.
 */
#include "Panel/Rows/SwipeActionButtons.h"

#include "Look/SharedLook.h"
#include "Model/AppSettings.h"
#include "Platform/Shell/Symbols.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

SwipeActionButtons::SwipeActionButtons(AppSettings& settings, Options options, QWidget* parent)
    : QWidget(parent)
    , settings_(settings)
    , options_(std::move(options))
{
    // Recorded before any change can arrive, so the first comparison is made against a real width
    // and not 0.
    naturalWidth_ = sizeHint().width();
    connect(&settings_, &AppSettings::fontSizeChanged, this, &SwipeActionButtons::naturalSizeMayHaveChanged);
}

// Worked out anew on each call, so a changed font size or progress leaves no stale sizes behind.
SwipeActionMetrics SwipeActionButtons::metrics() const
{
    return SwipeActionMetrics::of(settings_.fontSize(), options_.compact, options_.showPinAction, progress_);
}

void SwipeActionButtons::setRevealProgress(qreal progress)
{
    if (progress == progress_)
        return;
    // Stored as given; values outside 0 to 1 are clamped when the metrics derive each button's
    // reveal.
    progress_ = progress;
    update();
}

void SwipeActionButtons::setIsPinned(bool pinned)
{
    if (pinned == options_.isPinned)
        return;
    options_.isPinned = pinned;
    // Pin and Unpin differ in caption width, so the strip may need a new size; the update below is
    // still needed when the width stays, because the symbol changes.
    naturalSizeMayHaveChanged();
    update();
}

void SwipeActionButtons::naturalSizeMayHaveChanged()
{
    const int width = sizeHint().width();
    if (width == naturalWidth_)
        return;
    // Stored before the signal, so a slot that leads back here finds the width unchanged and
    // stops.
    naturalWidth_ = width;
    updateGeometry();
    update();
    emit naturalWidthChanged(width);
}

QFont SwipeActionButtons::captionFont() const
{
    // The caption's point size is fixed; the text size setting changes the circle and the spacing,
    // not this font.
    return SharedLook::sizedFont(font(), SwipeActionMetrics::captionPointSize, QFont::Medium);
}

qreal SwipeActionButtons::buttonWidth(Button button) const
{
    const SwipeActionMetrics m = metrics();
    if (!m.showsCaptions)
        return m.circleDiameter;
    const QString caption =
        button == Button::pin ? SwipeActionMetrics::pinCaption(options_.isPinned) : SwipeActionMetrics::deleteCaption();
    // A caption wider than the circle widens the button, rounded up so the text is not cut: a
    // circle of 28 with a caption of 31.2 gives 32.
    return std::max(m.circleDiameter, std::ceil(QFontMetricsF(captionFont()).horizontalAdvance(caption)));
}

qreal SwipeActionButtons::labelHeight() const
{
    const SwipeActionMetrics m = metrics();
    if (!m.showsCaptions)
        return m.circleDiameter;
    // Circle, gap and one line of caption, stacked; the compact strip above has the circle alone.
    return m.circleDiameter + m.captionSpacing + std::ceil(QFontMetricsF(captionFont()).height());
}

QSize SwipeActionButtons::sizeHint() const
{
    // With Pin shown in the compact strip at text size 13, this is 16 + 24 + 24 + 12 = 76; without
    // Pin it is 40.
    qreal width = 2 * SwipeActionMetrics::sidePadding + buttonWidth(Button::remove);
    if (options_.showPinAction)
        width += buttonWidth(Button::pin) + SwipeActionMetrics::stackSpacing;
    return {int(std::ceil(width)), int(std::ceil(labelHeight()))};
}

QRectF SwipeActionButtons::buttonRect(Button button) const
{
    // An empty rectangle contains no point, so the hit test can ask for both buttons without
    // checking the option.
    if (button == Button::pin && !options_.showPinAction)
        return {};
    const qreal height = labelHeight();
    const qreal top = (this->height() - height) / 2;
    // The stack is centred in the strip's frame.
    const qreal stack = sizeHint().width() - 2 * SwipeActionMetrics::sidePadding;
    // In a compact strip 100 wide with two circles of 24, the stack is 60, so Pin starts at 20 and
    // Delete at 56.
    qreal x = (width() - stack) / 2;
    if (options_.showPinAction) {
        if (button == Button::pin)
            return {x, top, buttonWidth(Button::pin), height};
        x += buttonWidth(Button::pin) + SwipeActionMetrics::stackSpacing;
    }
    return {x, top, buttonWidth(Button::remove), height};
}

QColor SwipeActionButtons::deleteFill(bool dark)
{
    return dark ? QColor(0xFF, 0x45, 0x3A) : QColor(0xFF, 0x3B, 0x30);
}

void SwipeActionButtons::paintEvent(QPaintEvent*)
{
    const SwipeActionMetrics m = metrics();
    // While both buttons are still covered no painter is opened.
    if (m.pinReveal <= 0 && m.deleteReveal <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = SharedLook::appearanceOf(palette()) == SharedLook::Appearance::dark;
    if (options_.showPinAction)
        paintButton(painter, Button::pin, m.pinReveal, dark);
    paintButton(painter, Button::remove, m.deleteReveal, dark);
}

void SwipeActionButtons::paintButton(QPainter& painter, Button button, qreal reveal, bool dark) const
{
    if (reveal <= 0)
        return;
    const SwipeActionMetrics m = metrics();
    const QRectF frame = buttonRect(button);
    const qreal d = m.circleDiameter;
    // The circle sits at the top of the frame, centred across it, since a caption can make the
    // frame wider and taller than the circle.
    const QPointF centre(frame.center().x(), frame.top() + d / 2);
    const bool pin = button == Button::pin;
    const QColor fill = pin ? SharedLook::primaryAt(palette(), 0.55) : deleteFill(dark);

    // Two nested saves: the outer one holds the opacity for the whole button, the inner one the
    // move and scale for the circle and symbol only. The caption therefore fades in but keeps its
    // full size.
    painter.save();
    painter.setOpacity(reveal);
    painter.save();
    // Moving the origin to the centre first makes the circle grow from its middle; scaling first
    // would shrink the offset as well.
    painter.translate(centre);
    painter.scale(reveal, reveal);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(-d / 2, -d / 2, d, d));
    // The symbol is requested at its full size and scaled by the painter, so the reveal does not
    // ask for a new size at each step.
    const int symbolSize = qRound(m.symbolPointSize);
    const QPixmap symbol =
        Symbols::pixmap(pin ? SwipeActionMetrics::pinSymbol(options_.isPinned) : SwipeActionMetrics::deleteSymbol(),
            symbolSize, Qt::white, devicePixelRatioF());
    painter.drawPixmap(QRectF(-symbolSize / 2.0, -symbolSize / 2.0, symbolSize, symbolSize), symbol, QRectF(symbol.rect()));
    painter.restore();

    if (m.showsCaptions) {
        painter.setFont(captionFont());
        painter.setPen(SharedLook::primaryAt(palette(), 0.55));
        // The text box reaches 8 past the frame on both sides and starts below the circle and its
        // gap.
        const QRectF caption(frame.left() - 8, frame.top() + d + m.captionSpacing, frame.width() + 16,
            frame.bottom() - frame.top() - d - m.captionSpacing);
        const QString text = pin ? SwipeActionMetrics::pinCaption(options_.isPinned) : SwipeActionMetrics::deleteCaption();
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    painter.restore();
}

void SwipeActionButtons::mousePressEvent(QMouseEvent* event)
{
    // A new press drops the previous one, so a press outside both buttons leaves nothing to
    // trigger.
    pressed_.reset();
    if (event->button() == Qt::LeftButton)
        for (const Button button : {Button::pin, Button::remove})
            if (buttonRect(button).contains(event->position()))
                pressed_ = button;
    // Accepted even between the buttons and for other mouse buttons, so the press does not travel
    // on to the parent.
    event->accept();
}

void SwipeActionButtons::mouseReleaseEvent(QMouseEvent* event)
{
    // Taken and cleared in one step, so any release ends the press. Pressing Pin and releasing
    // over Delete runs neither action.
    const std::optional<Button> pressed = std::exchange(pressed_, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed || !buttonRect(*pressed).contains(event->position()))
        return;
    const auto& action = *pressed == Button::pin ? options_.onPin : options_.onDelete;
    if (action)
        action();
}
