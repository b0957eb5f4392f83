#pragma once

#include <QObject>
#include <QPointer>

class ClearConfirmation;
class ClipboardPanelViewState;
class PanelHistoryClearing;
class QWidget;

// Presents the panel's two clear confirmations while the view's flags ask
// for them: the whole history (Ctrl+K, "/clear", the search bar's menu) and
// the selected tab's column. "Clear" runs the clearing; the flag drops back
// when the alert closes, and dropping it closes the alert.
class PanelClearPrompts : public QObject {
    Q_OBJECT
public:
    PanelClearPrompts(ClipboardPanelViewState& view, PanelHistoryClearing& clearing, QWidget* over);

private:
    void historyFlagChanged(bool shown);
    void columnFlagChanged(bool shown);
    void presentHistoryPrompt();
    void presentColumnPrompt();

    ClipboardPanelViewState& view_;
    PanelHistoryClearing& clearing_;
    QPointer<QWidget> over_;
    ClearConfirmation* confirmation_;
};
