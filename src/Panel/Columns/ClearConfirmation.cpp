/*
 * Asks for a yes or no through a message box that runs its own event loop, and turns the button
 * pressed into a bool. The box lives on the stack of confirm(), which publishes its address in
 * alert_ while exec() runs. The nested loop still delivers notifications, so the panel's hide
 * notification can reach dismiss(), which rejects the box and lets confirm() resume with false.
 */
#include "Panel/Columns/ClearConfirmation.h"

#include "Model/NotificationNames.h"
#include "Platform/Core/NotificationCenter.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

std::optional<bool>& nextAnswer()
{
    // One pending answer serves the whole process, because the setter is static and has no
    // instance to store it in.
    static std::optional<bool> answer;
    return answer;
}

} // namespace

ClearConfirmation::ClearConfirmation(QObject* parent)
    : QObject(parent)
{
    NotificationCenter::defaultCenter().addObserver(
        NotificationName::panelDidHide, this, [this](const QVariantMap&) { dismiss(); });
}

ClearConfirmation::~ClearConfirmation()
{
    dismiss();
}

QString ClearConfirmation::title(bool clearAll, const std::optional<QString>& columnName)
{
    if (clearAll)
        return tr("Clear Clipboard History?");
    if (!columnName)
        return tr("Clear Column?");
    if (*columnName == QLatin1String("History"))
        return tr("Clear Clipboard History?");
    return tr("Clear %1 Column?").arg(*columnName);
}

QString ClearConfirmation::informativeText()
{
    return tr("This will permanently delete all unpinned items. Pinned items are preserved.");
}

QPoint ClearConfirmation::placement(const QRect& window, const QSize& alert)
{
    // QRect::center() rounds down from an inclusive right edge: a window at 0 with width 800 gives
    // 399, so 1 is added. An alert 300 wide then starts at 250.
    const int x = window.center().x() + 1 - alert.width() / 2;
    // With top 100, window height 600 and alert height 200 this gives 280. With window height 150
    // it gives 55, but the lowest allowed top is 50, so 50 wins.
    const int centred = window.top() + window.height() / 2 - alert.height() / 2 - 20;
    const int lowest = window.top() + window.height() - alert.height();
    return {x, std::min(centred, lowest)};
}

void ClearConfirmation::setNextAnswer(std::optional<bool> answer)
{
    nextAnswer() = answer;
}

bool ClearConfirmation::confirm(QWidget* over, bool clearAll, const std::optional<QString>& columnName)
{
    if (alert_)
        return false;
    // The exchange empties the slot, so an answer serves one call. The condition tests whether an
    // answer is present, so a stored false is also returned here.
    if (const std::optional<bool> answer = std::exchange(nextAnswer(), std::nullopt))
        return *answer;

    QMessageBox alert(over ? over->window() : nullptr);
    alert_ = &alert;
    alert.setWindowModality(Qt::ApplicationModal);
    alert.setText(title(clearAll, columnName));
    alert.setInformativeText(informativeText());
    QPushButton* clear = alert.addButton(tr("Clear"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert.addButton(tr("Cancel"), QMessageBox::RejectRole);
    alert.setEscapeButton(cancel);
    // Cancel is the default button too, so Enter refuses just as Escape does.
    alert.setDefaultButton(cancel);
    if (over) {
        // The box has not been shown yet, so it must be sized before its frame can be used for
        // placing it.
        alert.adjustSize();
        alert.move(placement(over->window()->geometry(), alert.frameGeometry().size()));
    }
    alert.exec();
    // Cleared before the panel is reactivated, so isRunning() no longer reports an alert whose
    // loop has ended.
    alert_ = nullptr;
    // The window manager may leave the keyboard with the closed alert: the
    // window it was shown over takes it back, with the focus it had.
    if (over && over->window()->isVisible())
        over->window()->activateWindow();
    return alert.clickedButton() == clear;
}

void ClearConfirmation::dismiss()
{
    if (alert_)
        alert_->reject();
}
