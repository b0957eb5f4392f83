#include "Panel/Rows/LabelEditState.h"

#include "Platform/Core/Clock.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <chrono>

namespace {

// Ends the edit on the next turn after a left click on anything that is no
// text field; the click itself goes on to its target.
class ClickOutsideMonitor final : public QObject {
public:
    explicit ClickOutsideMonitor(LabelEditState& state)
        : state_(state)
    {
        qApp->installEventFilter(this);
    }
    ~ClickOutsideMonitor() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (isRightClickOutsideText(watched, event))
            return true;
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
            return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        // Every widget on the way up sees the press; the innermost one decides.
        auto* widget = static_cast<QWidget*>(watched);
        const auto* press = static_cast<QMouseEvent*>(event);
        const auto stamp = std::make_pair(press->timestamp(), press->globalPosition().toPoint());
        if (stamp == handled_)
            return false;
        handled_ = stamp;
        if (isTextWidget(widget))
            return false;
        QTimer::singleShot(0, &state_, [state = &state_] { state->setIsEditing(false); });
        return false;
    }

private:
    // A right click opens no menu while a label is edited and is not passed
    // on, so the edit goes on; taken at the window, before a press could move
    // the keyboard away and end the edit. A text field keeps its own menu.
    static bool isRightClickOutsideText(QObject* watched, QEvent* event)
    {
        if (!qobject_cast<QWindow*>(watched))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto* click = static_cast<QMouseEvent*>(event);
            if (click->button() != Qt::RightButton)
                return false;
            QWidget* target = QApplication::widgetAt(click->globalPosition().toPoint());
            return !target || !isTextWidget(target);
        }
        default:
            return false;
        }
    }

    static bool isTextWidget(QWidget* widget)
    {
        for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
                return true;
        return false;
    }

    LabelEditState& state_;
    std::pair<quint64, QPoint> handled_;
};

} // namespace

LabelEditState::LabelEditState(Clock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
{
}

LabelEditState::~LabelEditState()
{
    removeClickMonitor();
    if (readyTimer_)
        clock_.cancel(readyTimer_);
}

void LabelEditState::setIsEditPending(bool value)
{
    if (isEditPending_ == value)
        return;
    isEditPending_ = value;
    armReadyTimeout();
    emit isEditPendingChanged();
}

void LabelEditState::setPendingKeystrokes(const QString& value)
{
    if (pendingKeystrokes_ == value)
        return;
    pendingKeystrokes_ = value;
    emit pendingKeystrokesChanged();
}

void LabelEditState::appendPendingKeystrokes(const QString& text)
{
    pendingKeystrokes_ += text;
    emit pendingKeystrokesChanged();
}

void LabelEditState::setIsLabelFieldReady(bool value)
{
    if (isLabelFieldReady_ == value)
        return;
    isLabelFieldReady_ = value;
    armReadyTimeout();
    emit isLabelFieldReadyChanged();
}

void LabelEditState::setIsEditing(bool value)
{
    const bool changed = isEditing_ != value;
    isEditing_ = value;
    if (value)
        installClickMonitor();
    else
        removeClickMonitor();
    armReadyTimeout();
    if (changed)
        emit isEditingChanged();
}

void LabelEditState::reset()
{
    setIsEditing(false);
    setIsEditPending(false);
    setIsLabelFieldReady(false);
    setPendingKeystrokes(QString());
}

void LabelEditState::installClickMonitor()
{
    if (!clickMonitor_ && qApp)
        clickMonitor_ = new ClickOutsideMonitor(*this);
}

void LabelEditState::removeClickMonitor()
{
    delete clickMonitor_;
    clickMonitor_ = nullptr;
}

// While keys are being buffered for a field that is not ready, a timer runs;
// when the field has not taken them in time (it went away before it could
// take the focus), the edit is dropped and typing reaches the panel again.
void LabelEditState::armReadyTimeout()
{
    const bool buffering = (isEditPending_ || isEditing_) && !isLabelFieldReady_;
    if (!buffering) {
        if (readyTimer_)
            clock_.cancel(readyTimer_);
        readyTimer_ = 0;
        return;
    }
    if (readyTimer_)
        return;
    readyTimer_ = clock_.scheduleOnce(readyTimeout, [this] {
        readyTimer_ = 0;
        if ((isEditPending_ || isEditing_) && !isLabelFieldReady_) {
            qWarning("Label edit dropped: its field never took the keyboard");
            reset();
        }
    });
}
