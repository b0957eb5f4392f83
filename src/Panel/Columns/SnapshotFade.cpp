/*
 * Lays a picture over a view as a sibling widget and repaints it at falling opacity until the end
 * of the transition deletes it.
 */
#include "Panel/Columns/SnapshotFade.h"

#include "Platform/Core/Transition.h"

#include <QPainter>

SnapshotFade::SnapshotFade(QWidget& view, const QPixmap& picture)
    : QWidget(view.parentWidget())
    , picture_(picture)
    , opacity_(new Transition(1, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child of the same parent shares the view's coordinates. The geometry is taken once, so a
    // later move of the view is not followed.
    setGeometry(view.geometry());
    connect(opacity_, &Transition::changed, this, qOverload<>(&QWidget::update));
    connect(opacity_, &Transition::finished, this, &QObject::deleteLater);
}

void SnapshotFade::start(QWidget& view, const QPixmap& picture, FrameClock::Seconds duration)
{
    if (duration <= duration.zero() || !view.parentWidget() || picture.isNull())
        return;
    auto* fade = new SnapshotFade(view, picture);
    fade->opacity_->animateTo(0, duration);
    if (!fade->opacity_->isRunning()) {
        delete fade; // the desktop asks for less motion
        return;
    }
    // Shown only once the fade is known to run, then raised above its siblings, the view among
    // them.
    fade->show();
    fade->raise();
}

qreal SnapshotFade::opacity() const
{
    return opacity_->value();
}

void SnapshotFade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(opacity_->value());
    painter.drawPixmap(rect(), picture_);
}
