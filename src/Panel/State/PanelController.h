#pragma once

#include "Panel/State/Staging/ColumnItemsTrickle.h"
#include "Panel/State/Staging/ColumnPrebuild.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class PanelWindowStatus;
class StagingDeadlines;

// The one state object of a panel window that the window side and the view
// side both read and write. The four properties that change the layout
// notify (only on a real change); the other flags are plain values polled
// by the staging steps and event handlers, so setting them re-evaluates
// nothing. Owns the two column stagers and installs their tests. Main
// thread only.
class PanelController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPinned READ isPinned WRITE setIsPinned NOTIFY isPinnedChanged)
    Q_PROPERTY(bool inLiveResize READ inLiveResize WRITE setInLiveResize NOTIFY inLiveResizeChanged)
    Q_PROPERTY(bool isLockedInTabMode READ isLockedInTabMode WRITE setIsLockedInTabMode NOTIFY isLockedInTabModeChanged)
    Q_PROPERTY(bool isLockedInCompact READ isLockedInCompact WRITE setIsLockedInCompact NOTIFY isLockedInCompactChanged)

public:
    // Staging waits this long after the last search edit.
    static constexpr std::chrono::milliseconds searchTypingWindow{500};

    // panel must be a QObject (see PanelWindowStatus); it is held weakly.
    // The search typing window and the stagers' steps run on clock.
    PanelController(PanelWindowStatus* panel, Clock& clock, StagingDeadlines& deadlines, QObject* parent = nullptr);
    ~PanelController() override;

    // The panel window, or null once it is gone.
    PanelWindowStatus* panel() const;

    // --- published ---
    bool isPinned() const { return isPinned_; }
    void setIsPinned(bool value);
    bool inLiveResize() const { return inLiveResize_; }
    void setInLiveResize(bool value);
    bool isLockedInTabMode() const { return isLockedInTabMode_; }
    void setIsLockedInTabMode(bool value);
    bool isLockedInCompact() const { return isLockedInCompact_; }
    void setIsLockedInCompact(bool value);

    // --- plain ---
    bool isHistoryToggling() const { return isHistoryToggling_; }
    void setIsHistoryToggling(bool value) { isHistoryToggling_ = value; }
    bool isHistoryCollapsed() const { return isHistoryCollapsed_; }
    void setIsHistoryCollapsed(bool value) { isHistoryCollapsed_ = value; }
    bool isSearchRebuilding() const { return isSearchRebuilding_; }
    void setIsSearchRebuilding(bool value) { isSearchRebuilding_ = value; }
    // On the continuous clock (Clock::uptime); absent before the first edit
    // (the distant past).
    std::optional<std::chrono::milliseconds> lastSearchTextChangeAt() const { return lastSearchTextChangeAt_; }
    void setLastSearchTextChangeAt(std::optional<std::chrono::milliseconds> value) { lastSearchTextChangeAt_ = value; }
    // lastSearchTextChangeAt = now.
    void noteSearchTextChanged();
    double currentColumnWidth() const { return currentColumnWidth_; }
    void setCurrentColumnWidth(double value) { currentColumnWidth_ = value; }
    bool suppressPendingDeletionRecompute() const { return suppressPendingDeletionRecompute_; }
    void setSuppressPendingDeletionRecompute(bool value) { suppressPendingDeletionRecompute_ = value; }
    bool isWarmingUpPanel() const { return isWarmingUpPanel_; }
    void setIsWarmingUpPanel(bool value) { isWarmingUpPanel_ = value; }
    const QStringList& columnStagingOrder() const { return columnStagingOrder_; }
    void setColumnStagingOrder(const QStringList& value);
    // The start-up warm-up's realisation run over the staging order; while
    // that order is still empty (the history has not reached the columns
    // yet) the run starts as soon as the view sets one.
    void realizeForWarmUp(std::function<void()> completion);
    const QSet<QString>& lastVisibleCategories() const { return lastVisibleCategories_; }
    void setLastVisibleCategories(const QSet<QString>& value) { lastVisibleCategories_ = value; }
    const QSet<QString>& lastChromeClearable() const { return lastChromeClearable_; }
    void setLastChromeClearable(const QSet<QString>& value) { lastChromeClearable_ = value; }

    ColumnPrebuild& columnPrebuild() { return *columnPrebuild_; }
    ColumnItemsTrickle& columnItemsTrickle() { return *columnItemsTrickle_; }

    // The form a resize locked the panel in: compact wins over tabs.
    enum class LayoutLock { none, tabs, compact };
    LayoutLock layoutLock() const;
    // The stagers' tests.
    bool isPrebuildBlocked() const;
    bool isStagingBlocked() const;
    // On screen, or being warmed up off-screen.
    bool isPanelVisible() const;

signals:
    void isPinnedChanged(bool value);
    void inLiveResizeChanged(bool value);
    void isLockedInTabModeChanged(bool value);
    void isLockedInCompactChanged(bool value);

private:
    bool isTypingSearch() const;

    PanelWindowStatus* panel_ = nullptr;
    QPointer<QObject> panelObject_;
    Clock& clock_;
    StagingDeadlines& deadlines_;
    bool isPinned_ = false;
    bool inLiveResize_ = false;
    bool isLockedInTabMode_ = false;
    bool isLockedInCompact_ = false;
    bool isHistoryToggling_ = false;
    bool isHistoryCollapsed_ = false;
    bool isSearchRebuilding_ = false;
    std::optional<std::chrono::milliseconds> lastSearchTextChangeAt_;
    double currentColumnWidth_ = 160;
    bool suppressPendingDeletionRecompute_ = false;
    ColumnPrebuild* columnPrebuild_;
    ColumnItemsTrickle* columnItemsTrickle_;
    bool isWarmingUpPanel_ = false;
    QStringList columnStagingOrder_;
    std::function<void()> pendingWarmUpCompletion_;
    QSet<QString> lastVisibleCategories_;
    QSet<QString> lastChromeClearable_;
};
