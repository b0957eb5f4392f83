/*
 * Connects the view state's two confirmation flags to one shared alert. Raising a flag queues the
 * prompt, and the prompt blocks in confirm until it is answered. Then it lowers the flag and, if
 * confirmed, starts the clearing. Lowering a flag from elsewhere dismisses the alert, which is how
 * other code can cancel it.
 */
#include "Panel/Views/PanelClearPrompts.h"

#include "Panel/Columns/ClearConfirmation.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Actions/PanelHistoryClearing.h"

#include <QTimer>
#include <QWidget>

PanelClearPrompts::PanelClearPrompts(ClipboardPanelViewState& view, PanelHistoryClearing& clearing, QWidget* over)
    : QObject(over)
    , view_(view)
    , clearing_(clearing)
    , over_(over)
    , confirmation_(new ClearConfirmation(this))
{
    connect(&view_, &ClipboardPanelViewState::showClearConfirmationChanged, this, &PanelClearPrompts::historyFlagChanged);
    connect(
        &view_, &ClipboardPanelViewState::showClearColumnConfirmationChanged, this, &PanelClearPrompts::columnFlagChanged);
}

void PanelClearPrompts::historyFlagChanged(bool shown)
{
    // The alert runs its own event loop: start it from the event loop, not
    // from inside the key handler or menu action that raised the flag.
    if (shown)
        QTimer::singleShot(0, this, &PanelClearPrompts::presentHistoryPrompt);
    else
        confirmation_->dismiss();
}

void PanelClearPrompts::columnFlagChanged(bool shown)
{
    if (shown)
        QTimer::singleShot(0, this, &PanelClearPrompts::presentColumnPrompt);
    else
        confirmation_->dismiss();
}

void PanelClearPrompts::presentHistoryPrompt()
{
    // The flag may have been lowered between queuing and this call; then there is nothing left to
    // ask.
    if (!view_.showClearConfirmation())
        return;
    const bool confirmed = confirmation_->confirm(over_, true, std::nullopt);
    // Lowered on either answer, and before the clearing runs, so that the prompt can be raised
    // again.
    view_.setShowClearConfirmation(false);
    if (confirmed)
        clearing_.confirmClearHistory();
}

void PanelClearPrompts::presentColumnPrompt()
{
    if (!view_.showClearColumnConfirmation())
        return;
    // The target is read while the flag is still up, before the state is reset below.
    const bool confirmed = confirmation_->confirm(over_, false, view_.clearColumnTarget());
    view_.setShowClearColumnConfirmation(false);
    if (confirmed)
        clearing_.confirmClearColumn();
}
