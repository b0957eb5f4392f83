#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class HistoryToggleFades;
class PanelViewActions;
class ClipboardPanelViewState;

// Collapsing and restoring the History column: the request guard, the
// animated resize of the panel window (or the immediate switch while the
// window is locked in the tab layout), the fades that go with it and the end
// of the toggle, which always comes, also when the window is gone.
class HistoryColumnToggle : public QObject {
    Q_OBJECT
public:
    // The process-wide spacing of toggles; outlives any one panel view.
    struct Timing {
        // On the continuous clock; absent is the distant past.
        std::optional<std::chrono::milliseconds> lastToggleAt;
        // The duration chosen by the last toggle.
        std::chrono::duration<double> duration{0.2};
    };

    // No toggle while a label edit is shown or pending (actions); the
    // preview closes at once and the number badges follow the columns.
    HistoryColumnToggle(ClipboardPanelViewState& view, Clock& clock, HistoryToggleFades& fades, PanelViewActions& actions,
        Timing& timing, QObject* parent = nullptr);

    // Ctrl+B, Ctrl+period and the header's toggle button.
    void requestHistoryToggle();

    // The animation's duration for a column width: width / 1500 within 0.12 and 0.3 s.
    static std::chrono::duration<double> durationForColumnWidth(double width);

signals:
    // The History column now counts (restore) or no longer counts (collapse
    // landed) in the layout.
    void collapsedChanged(bool collapsed);
    // The toggle has ended, on every path: the columns are rebuilt and the
    // search bar is shown again.
    void toggleEnded();

private:
    void toggleHistoryColumn();
    void restore(int count, bool tabLocked, std::chrono::duration<double> duration);
    void collapse(int count, bool tabLocked, std::chrono::duration<double> duration);
    void collapseHistoryColumn();
    void finishAtOnce();
    void historyProgress(double eased, double linear, bool hiding);
    void refreshIfPanelWidthUnchanged(double startWidth, bool panelAtStart);
    void completeHistoryToggle(int count);
    void endHistoryToggle();
    void updateBadges();

    ClipboardPanelViewState& view_;
    Clock& clock_;
    HistoryToggleFades& fades_;
    PanelViewActions& actions_;
    Timing& timing_;
};
