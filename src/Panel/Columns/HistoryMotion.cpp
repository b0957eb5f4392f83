/*
 * Animates a history change by interpolation: the owner hands over old places and pictures through
 * start, and each frame calls onFrame_, from which the owner can ask placeNow where every view
 * stands. Staying items glide as real views, while coming and going ones are painted here as
 * pictures. The stored start data and entering entries live until finish clears them.
 */
#include "Panel/Columns/HistoryMotion.h"

#include "Platform/Core/Transition.h"

#include <QPainter>

HistoryMotion::HistoryMotion(QWidget& viewport, std::function<qreal()> scroll, std::function<void()> onFrame)
    : QWidget(&viewport)
    , scroll_(std::move(scroll))
    , onFrame_(std::move(onFrame))
    , progress_(new Transition(1, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    connect(progress_, &Transition::finished, this, &HistoryMotion::finish);
    connect(progress_, &Transition::changed, this, [this] {
        // Changes reported while nothing runs, such as a jump, cause no frame; finish makes the
        // last one itself.
        if (!progress_->isRunning())
            return;
        if (onFrame_)
            onFrame_();
        raise(); // above the views made since the last frame
        update();
    });
}

HistoryMotion::~HistoryMotion() = default;

void HistoryMotion::start(Start start)
{
    // Must come before start_ is assigned, since finish clears start_ and shows the views the
    // previous motion hid.
    finish();
    start_ = std::move(start);
    progress_->jumpTo(0);
    progress_->animateTo(1, duration);
    if (!progress_->isRunning()) {
        finish(); // the desktop asks for less motion
        return;
    }
    setGeometry(parentWidget()->rect());
    show();
    raise();
}

void HistoryMotion::finish()
{
    // Read before the state is cleared below, so onFrame_ runs last and placeNow then returns
    // final places.
    const bool wasRunning = progress_->isRunning() || !start_.before.isEmpty() || !entering_.isEmpty();
    progress_->jumpTo(1);
    for (const Entering& entering : std::as_const(entering_)) {
        if (entering.view)
            entering.view->show();
    }
    entering_.clear();
    start_ = {};
    hide();
    if (wasRunning && onFrame_)
        onFrame_();
}

bool HistoryMotion::isRunning() const
{
    return progress_->isRunning();
}

qreal HistoryMotion::progress() const
{
    return progress_->value();
}

QRectF HistoryMotion::placeNow(const QUuid& id, QWidget& view, const QRectF& place)
{
    if (!isRunning())
        return place;
    const auto before = start_.before.constFind(id);
    if (before != start_.before.constEnd()) {
        // With an old top of 100, a new one of 160 and progress 0.25, the shift is 0.75 * -60 =
        // -45, so the view stands at 115.
        const QPointF moved = (1 - progress()) * (before->topLeft() - place.topLeft());
        return place.translated(moved);
    }
    // New to the history: drawn by the motion until it ends.
    Entering& entering = entering_[id];
    // The picture is taken once per view, after it has its final size and before it is hidden;
    // later frames only update the place.
    if (entering.view != &view) {
        entering.view = &view;
        view.setGeometry(place.translated(0, -scroll_()).toAlignedRect());
        entering.picture = view.grab();
        view.hide();
    }
    entering.place = place;
    return place;
}

void HistoryMotion::drawPicture(QPainter& painter, const QPixmap& picture, const QRectF& place, qreal shown) const
{
    // Halfway, a scaled row is drawn at 0.95 + 0.05 * 0.5 = 0.975 of its size.
    const qreal scale = start_.scaled ? enteringScale + (1 - enteringScale) * shown : 1;
    const QSizeF size = place.size() * scale;
    // Anchored at the top edge, centred across.
    const QRectF target(place.center().x() - size.width() / 2, place.top() - scroll_(), size.width(), size.height());
    painter.setOpacity(shown);
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
}

void HistoryMotion::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal p = progress();
    for (auto it = start_.leaving.cbegin(); it != start_.leaving.cend(); ++it)
        drawPicture(painter, it.value(), start_.before.value(it.key()), 1 - p);
    for (const Entering& entering : std::as_const(entering_))
        drawPicture(painter, entering.picture, entering.place, p);
}
