/*
 * Turns mouse and key input that reaches the widgets of the first-run window into callbacks, using
 * one event filter on the whole application. The filter reports left presses, follows a drag of
 * the background until it hands the move to the hints object, and sends key presses to handleKey,
 * which decides whether the focused widget still gets them. Activation and closing come through
 * the window's own event handlers instead. Each callback may be left unset.
 */
#include "Onboarding/OnboardingWindowWidget.h"

#include "Platform/Desktop/WindowHints.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

OnboardingWindowWidget::OnboardingWindowWidget(WindowHints& hints, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , hints_(hints)
{
    setWindowTitle(QStringLiteral("Welcome to Stovary"));
    setObjectName(QStringLiteral("onboarding"));
    // Installed on the application, so it sees an event before the receiving widget does; hence
    // the window test at the top of eventFilter.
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
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A child's press reaches the filter first; the window's own too.
        if (onMouseDown)
            onMouseDown();
        dragFrom_.reset();
        if (isBackground(static_cast<QWidget*>(watched)))
            dragFrom_ = static_cast<QMouseEvent*>(event)->globalPosition();
    }
    if (event->type() == QEvent::MouseMove && dragFrom_) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QPointF travelled = move->globalPosition() - *dragFrom_;
        // The button came up without a release passing here, so the drag is over.
        if (!move->buttons().testFlag(Qt::LeftButton)) {
            dragFrom_.reset();
        } else if (travelled.manhattanLength() >= QApplication::startDragDistance() && windowHandle()) {
            // Dragging the background moves the window, as its title bar would.
            dragFrom_.reset();
            // dragFrom_ was emptied first, so one drag asks for one move. With a drag distance of
            // 10, travelling (6, 5) counts as 11 and is enough.
            hints_.startSystemMove(*windowHandle());
        }
    }
    if (event->type() == QEvent::MouseButtonRelease)
        dragFrom_.reset();
    // The keys are the window's whatever has the focus: a focused button would
    // otherwise take the arrows to move the focus.
    if (event->type() == QEvent::KeyPress)
        return handleKey(*static_cast<QKeyEvent*>(event));
    // Presses and moves go on to their widget.
    return false;
}

bool OnboardingWindowWidget::isBackground(const QWidget* widget)
{
    // Buttons and check boxes take their presses; everything else is background.
    for (; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const QAbstractButton*>(widget))
            return false;
        if (widget->isWindow())
            return true;
    }
    return true;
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
        // Returning true keeps the key from the focused widget.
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
