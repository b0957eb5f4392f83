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
    const bool inThisWindow = watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this;
    if (!inThisWindow)
        return false;
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && onMouseDown) {
        // A child's press reaches the filter first; the window's own too.
        onMouseDown();
    }
    // The keys are the window's whatever has the focus: a focused button would
    // otherwise take the arrows to move the focus.
    if (event->type() == QEvent::KeyPress)
        return handleKey(*static_cast<QKeyEvent*>(event));
    return false;
}

bool OnboardingWindowWidget::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && onActivate)
        onActivate();
    return QWidget::event(event);
}

bool OnboardingWindowWidget::handleKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (onPage)
            onPage(event.key() == Qt::Key_Left ? -1 : 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onReturn)
            onReturn();
        return true;
    default:
        return false;
    }
}

void OnboardingWindowWidget::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (onClose)
        onClose();
}
