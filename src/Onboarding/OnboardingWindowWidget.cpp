#include "Onboarding/OnboardingWindowWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

OnboardingWindowWidget::OnboardingWindowWidget(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Welcome to Stovary"));
    setObjectName(QStringLiteral("onboarding"));
    qApp->installEventFilter(this);
}

OnboardingWindowWidget::~OnboardingWindowWidget()
{
    qApp->removeEventFilter(this);
}

bool OnboardingWindowWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && onMouseDown) {
        // A child's press reaches the filter first; the window's own too.
        onMouseDown();
    }
    return false;
}

bool OnboardingWindowWidget::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && onActivate)
        onActivate();
    return QWidget::event(event);
}

void OnboardingWindowWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (onPage)
            onPage(event->key() == Qt::Key_Left ? -1 : 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onReturn)
            onReturn();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void OnboardingWindowWidget::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (onClose)
        onClose();
}
