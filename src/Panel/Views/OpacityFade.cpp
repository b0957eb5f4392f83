/*
 * Runs opacity transitions through a temporary graphics effect on the widget. Both public
 * functions share one helper that installs the effect and starts the animation; they differ in
 * what they do when it finishes.
 */
#include "Panel/Views/OpacityFade.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace {

QVariantAnimation* fade(QWidget* widget, double from, double to)
{
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(from);
    widget->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(widget);
    animation->setDuration(int(OpacityFade::duration.count()));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // With the effect as context, the connection ends when the effect is destroyed, so the lambda
    // is not called with a dangling pointer.
    QObject::connect(animation, &QVariantAnimation::valueChanged, effect,
        [effect](const QVariant& value) { effect->setOpacity(value.toDouble()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace

namespace OpacityFade {

void fadeIn(QWidget* widget, bool animated)
{
    widget->show();
    if (!animated)
        return;
    QVariantAnimation* animation = fade(widget, 0, 1);
    // Drawn without the effect again once fully shown.
    QObject::connect(animation, &QVariantAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
}

void fadeOutAndDelete(QWidget* widget, bool animated)
{
    if (!animated) {
        // Deleted on the spot, so the caller must not use the widget afterwards.
        delete widget;
        return;
    }
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    QVariantAnimation* animation = fade(widget, 1, 0);
    // Deferred, because the animation that is emitting the signal is a child of the widget.
    QObject::connect(animation, &QVariantAnimation::finished, widget, &QObject::deleteLater);
}

} // namespace OpacityFade
