#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class PanelViewActions;

// The panel's reaction to each change of its search text. In emoji mode a
// text of emoji only, picked from the character palette, is pasted into the
// previous application. Otherwise the cheap resets run at once and the
// columns are recomputed by a search task that first yields to the event
// loop, is superseded by the next change, and applies its result in one go.
// The panel view owns every piece of state touched here and hands it in as
// callbacks. Main thread only.
class SearchTextChangeHandler {
public:
    // The panel view's side of the search. A hook left empty does nothing
    // (returns false); the emoji-mode pair falls back to a flag of the
    // handler's own.
    struct PanelHooks {
        std::function<void()> clearSelection;
        // The controller's flag that the column staging waits for.
        std::function<void(bool)> setSearchRebuilding;
        // Records now as the controller's last search-text change.
        std::function<void()> noteSearchTextChanged;
        // Gets the search of the live search text ready, so that
        // computeCategories answers without matching large texts itself; it
        // may match off the GUI thread and then calls ready on the main
        // thread, unless the task was cancelled first (then never). Left
        // empty, the task goes on at once.
        std::function<void(std::shared_ptr<const std::atomic<bool>> cancelled, std::function<void()> ready)> prepareSearch;
        // Filters the cached item list by the live search text; returns the
        // action that installs the new categories. Changes no state itself.
        std::function<std::function<void()>()> computeCategories;
        // Installs a computed result without animation and without the
        // re-bucketing animation, and records the text it belongs to.
        std::function<void(const std::function<void()>& install, const QString& appliedText)> applyResult;
        std::function<void()> selectFirstSearchResult;
        // True in the tab and compact layouts, where a result arms the
        // hand-over pause.
        std::function<bool()> isSingleColumnLayout;
        // Arms the panel's hand-over pause (deadline now + 0.4 s, a new
        // token, released when the event loop next goes idle).
        std::function<void()> armHandoffPause;
        std::function<void(const QString&)> setSearchText;
        std::function<void(const QString&)> pasteText;
        // Where the panel view keeps its emoji mode.
        std::function<bool()> isEmojiMode;
        std::function<void(bool)> setEmojiMode;
    };

    // Where the search task yields: runs the work on a later turn of the
    // main event loop. The default posts it to the application's event loop.
    using YieldScheduler = std::function<void(std::function<void()> work)>;

    // A row left swiped open closes through actions.
    SearchTextChangeHandler(PanelViewActions& actions, PanelHooks hooks, YieldScheduler scheduler = {});
    ~SearchTextChangeHandler();
    SearchTextChangeHandler(const SearchTextChangeHandler&) = delete;
    SearchTextChangeHandler& operator=(const SearchTextChangeHandler&) = delete;

    // Takes its own copy of text: the hooks change the field the caller's
    // text may live in.
    void handleSearchTextChange(QString text);

    // "/emoji": the text is emptied first, then emoji mode starts.
    void setEmojiMode(bool on);
    bool isEmojiMode() const;
    // A search task was started and has neither applied nor been superseded.
    bool hasPendingTask() const { return pendingTask_ != nullptr; }
    // Ends the pending task without applying it.
    void cancelSearchTask();

private:
    struct Task {
        QString text;
        // Shared with the search's work off the GUI thread.
        std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
        bool isCancelled() const { return cancelled->load(); }
    };

    // Emoji mode's own paths; false when the text goes on as an ordinary change.
    bool handledInEmojiMode(const QString& text);
    // The panel's computation; an action that installs its result.
    std::function<void()> computeCategories() const;
    void applyResult(const std::function<void()>& install, const QString& text);
    void startOrdinaryChange(const QString& text);
    void runTask(const std::shared_ptr<Task>& task);
    // After the search is ready: computes, applies and ends the task.
    void finishTask(const std::shared_ptr<Task>& task);

    PanelViewActions& actions_;
    PanelHooks hooks_;
    YieldScheduler scheduler_;
    bool ownEmojiMode_ = false;
    std::shared_ptr<Task> pendingTask_;
    // Lets posted work notice that the handler is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
