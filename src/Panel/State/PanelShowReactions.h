#pragma once

#include "Platform/Core/Clock.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class ClipboardPanelViewState;
class StagingDeadlines;
class KeyboardNavigation;
class PanelItemDeletion;
class PanelViewActions;

// How the panel view resets and restores its state around each showing: the
// reactions to "panelWillShow" and "panelDidHide", the timer that empties a
// search left standing while the panel stays hidden, the first appearance,
// the end of a tab reveal, and the selection reset when the layout enters
// the tab or compact form or another tab becomes the selected one. A search
// outlives short absences and goes after 600 s hidden; expanded pinned
// sections collapse after 300 s, and after as long hidden the panel lets go
// of what only a shown panel needs (its row views, decoded pictures and
// highlighted lines), which the next show makes again. Main thread only.
class PanelShowReactions : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds staleSearchAge{600};
    static constexpr std::chrono::seconds pinnedCollapseAge{300};
    static constexpr std::chrono::milliseconds prebuildRestartDelay{450};
    static constexpr std::chrono::milliseconds revealEndResizeHold{50};

    // The view's side comes through actions; prepareMonitors installs the
    // application-wide watches of the rows and the drag (once; later calls
    // do nothing) and purges stale drag files (none: nothing is installed).
    PanelShowReactions(ClipboardPanelViewState& view, Clock& clock, StagingDeadlines& deadlines,
        KeyboardNavigation& navigation, PanelItemDeletion& deletion, PanelViewActions& actions,
        std::function<void()> prepareMonitors = {}, QObject* parent = nullptr);
    ~PanelShowReactions() override;

    void handlePanelWillShow();
    void handlePanelDidHide();
    void clearStaleSearch();
    void handleAppear();
    void endTabReveal();
    void handleTabModeChange(bool tabs);
    void handleCompactModeChange(bool compact);
    void handleSelectedTabChange();
    bool hasSelectionOrSearch() const;

    bool hasStaleSearchTimer() const { return staleSearchTimer_ != 0; }
    bool hasReleaseTimer() const { return releaseTimer_ != 0; }

private:
    // The shared selection reset of the three layout and tab handlers.
    void resetSelection(int column);
    void cancelStaleSearchTimer();
    void cancelReleaseTimer();
    void scheduleRelease();
    void followModeFlags();
    void followSelectedTab();
    // Hidden at least this long before the current show.
    bool hiddenFor(std::chrono::seconds age) const;

    ClipboardPanelViewState& view_;
    Clock& clock_;
    StagingDeadlines& deadlines_;
    KeyboardNavigation& navigation_;
    PanelItemDeletion& deletion_;
    PanelViewActions& actions_;
    std::function<void()> prepareMonitors_;
    Clock::TimerId staleSearchTimer_ = 0;
    Clock::TimerId releaseTimer_ = 0;
    bool wasInTabMode_ = false;
    bool wasInCompact_ = false;
    std::optional<QString> lastSelectedTab_;
};
