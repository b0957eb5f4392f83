#pragma once

#include "Panel/State/Layout/LayoutModes.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUuid>

class BeforeWaitScheduler;
class ClipboardPanelViewState;
class Clock;
class StagingDeadlines;

// Keeps the panel window and the column machinery in step with what the view
// shows: fits the window to the number of visible columns, mirrors the pin
// toggle and refreshes file availability while pinned, rebuilds on history
// and deletion changes, and hands each layout decision on (mode flags and
// minimum width, corner radius, column width, the columns that offer Clear,
// the staging order).
class PanelLayoutReactions : public QObject {
    Q_OBJECT
public:
    PanelLayoutReactions(ClipboardPanelViewState& view, Clock& clock, StagingDeadlines& deadlines,
        BeforeWaitScheduler& beforeWait, QObject* parent = nullptr);

    // The decision for a width with the controller's current flags.
    LayoutModes::Decision decide(double width) const;
    // Every hand-off of one layout pass; writes that change view state run
    // on the next turn and only when the value changes.
    void applyLayout(const LayoutModes::Decision& decision);

    bool isAvailabilityTimerRunning() const { return availabilityTimer_.isActive(); }
    // The column count less the collapsed History column.
    int effectiveColumnCount(int count) const;

    // Selects a tab and runs the switch's deferred steps; superseded by a
    // later switch.
    void selectTab(const QString& title);

private:
    void handleVisibleColumnCountChange(int previous, int current);
    void fitPanelToColumns(int count, bool wasTabMode, int previous);
    void refitPanelAfterShrink();
    void handlePinnedChange(bool pinned);
    void handleHistoryChange();
    void handlePendingDeletionsChange();
    void applyModeFlags(bool compact, bool tabs);
    void recordColumnWidth(double width);
    void publishChrome(const QSet<QString>& clearable);
    void updateStagingOrder(PanelChrome::Mode mode);

    ClipboardPanelViewState& view_;
    Clock& clock_;
    StagingDeadlines& deadlines_;
    BeforeWaitScheduler& beforeWait_;
    QTimer availabilityTimer_;
    int lastVisibleCount_ = 0;
    QString lastHistorySignature_;
};
