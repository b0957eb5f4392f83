/*
 * Lays a slim bar over a scroll area's viewport and keeps it in step with the area's own vertical
 * bar. Range and value changes of that source bar arrive through the constructor's connections; a
 * value change also shows the overlay and schedules its fade on the clock. The overlay's own value
 * goes back to the source, which is how dragging scrolls the content. An event filter on the area
 * and its viewport keeps the geometry current.
 */
#include "Panel/Window/ThinScroller.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

namespace {
// A thumb without arrows that reads on light and dark panels.
constexpr auto thinStyle = R"(
QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 1px 2px 1px; }
QScrollBar::handle:vertical { background: rgba(128, 128, 128, 120); border-radius: 3px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";
} // namespace

ThinScroller& ThinScroller::install(QAbstractScrollArea& area, Clock& clock)
{
    if (ThinScroller* existing = of(area))
        return *existing;
    // The area is the bar's QObject parent and deletes it, so the caller owns nothing.
    return *new ThinScroller(area, clock);
}

ThinScroller* ThinScroller::of(QAbstractScrollArea& area)
{
    // Direct children only, so the bar of a scroll area nested inside this one is not mistaken for
    // its own.
    return area.findChild<ThinScroller*>(QString(), Qt::FindDirectChildrenOnly);
}

ThinScroller::ThinScroller(QAbstractScrollArea& area, Clock& clock)
    : QScrollBar(Qt::Vertical, &area)
    , area_(area)
    , clock_(clock)
    , effect_(new QGraphicsOpacityEffect(this))
{
    setStyleSheet(QString::fromLatin1(thinStyle));
    setFocusPolicy(Qt::NoFocus);
    effect_->setOpacity(0);
    setGraphicsEffect(effect_);
    hide();
    // The area's own bar never shows, so its viewport keeps the full width.
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The state is copied before the connections below exist, so this first copy neither shows the
    // bar nor writes back to the source.
    QScrollBar* source = area.verticalScrollBar();
    setPageStep(source->pageStep());
    setSingleStep(source->singleStep());
    setRange(source->minimum(), source->maximum());
    setValue(source->value());
    connect(source, &QScrollBar::rangeChanged, this, [this, source](int minimum, int maximum) {
        // The page and single steps have no change signals of their own, so they are taken along
        // with each new range.
        setPageStep(source->pageStep());
        setSingleStep(source->singleStep());
        setRange(minimum, maximum);
        if (maximum <= minimum)
            setLayerOpacity(0);
    });
    // This and the reverse connection below form no endless loop: setValue emits nothing when the
    // value is already the current one.
    connect(source, &QScrollBar::valueChanged, this, [this](int value) {
        setValue(value);
        scrolled();
    });
    connect(this, &QScrollBar::valueChanged, source, &QScrollBar::setValue);
    area.installEventFilter(this);
    area.viewport()->installEventFilter(this);
    follow();
}

void ThinScroller::setLayerOpacity(double opacity)
{
    // A running fade would overwrite the new opacity on its next tick. Stopping it early emits no
    // finished signal, so its hide() does not run either.
    if (fade_)
        fade_->stop();
    effect_->setOpacity(opacity);
    setVisible(opacity > 0 && maximum() > minimum());
}

double ThinScroller::layerOpacity() const
{
    // isHidden tells only whether the bar itself was hidden, so a shown bar reports its opacity
    // even while its window is not on screen.
    return isHidden() ? 0 : effect_->opacity();
}

void ThinScroller::setSuppressed(bool suppressed)
{
    suppressed_ = suppressed;
    if (suppressed)
        setLayerOpacity(0);
}

bool ThinScroller::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::LayoutRequest)
        follow();
    // The events are only observed; returning false lets the area and viewport handle them as
    // usual.
    return false;
}

void ThinScroller::follow()
{
    const QRect viewport = area_.viewport()->geometry();
    // QRect::right() is the last column inside the rectangle, hence the + 1: a viewport at x 0 and
    // 300 wide has right() 299, and the bar covers columns 292 to 299.
    setGeometry(viewport.right() + 1 - thickness, viewport.top(), thickness, viewport.height());
    raise();
}

void ThinScroller::scrolled()
{
    if (suppressed_ || maximum() <= minimum())
        return;
    setLayerOpacity(1);
    lingerThenFade();
}

void ThinScroller::lingerThenFade()
{
    // Each scroll restarts the wait, so the delay counts from the last one.
    if (linger_)
        clock_.cancel(linger_);
    // The clock may fire after the area has deleted the bar; the QPointer is null by then.
    linger_ = clock_.scheduleOnce(lingerAfterScroll, [self = QPointer<ThinScroller>(this)] {
        if (!self)
            return;
        // Cleared first, so that the call below does not cancel an id that has already fired.
        self->linger_ = 0;
        // While the thumb is held or the pointer is over the bar, wait another full delay and
        // check again.
        if (self->isSliderDown() || self->underMouse()) {
            self->lingerThenFade();
            return;
        }
        auto* fade = new QVariantAnimation(self);
        fade->setDuration(int(fadeOutDuration.count()));
        fade->setStartValue(self->effect_->opacity());
        fade->setEndValue(0.0);
        connect(fade, &QVariantAnimation::valueChanged, self,
            [effect = self->effect_](const QVariant& value) { effect->setOpacity(value.toDouble()); });
        connect(fade, &QVariantAnimation::finished, self, [scroller = self.data()] { scroller->hide(); });
        self->fade_ = fade;
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}
