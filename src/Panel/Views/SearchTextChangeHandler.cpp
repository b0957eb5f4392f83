/*
 * Turns a change of the search text into a paste, an immediate refresh or a deferred search task.
 * Emoji mode gets the first look at the text; an ordinary change resets the panel, then goes
 * through the scheduler, runTask, the prepareSearch hook and finishTask. At most one task is
 * pending, and a newer change raises the older one's cancelled flag. Each deferred step checks
 * that flag and the handler's lifetime before it goes on.
 */
#include "Panel/Views/SearchTextChangeHandler.h"

#include "Panel/State/PanelViewActions.h"
#include "Panel/Views/EmojiText.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

template <typename Hook, typename... Args> void call(const Hook& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

// The application object is the timer's context, so the work runs in that object's thread on a
// later pass of its event loop.
void postToEventLoop(std::function<void()> work)
{
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(work));
}

} // namespace

SearchTextChangeHandler::SearchTextChangeHandler(PanelViewActions& actions, PanelHooks hooks, YieldScheduler scheduler)
    : actions_(actions)
    , hooks_(std::move(hooks))
    , scheduler_(scheduler ? std::move(scheduler) : YieldScheduler(postToEventLoop))
{
    // Both hooks are replaced even if just one is missing, so that reading and writing the mode
    // never use two different flags.
    if (!hooks_.isEmojiMode || !hooks_.setEmojiMode) {
        hooks_.isEmojiMode = [this] { return ownEmojiMode_; };
        hooks_.setEmojiMode = [this](bool on) { ownEmojiMode_ = on; };
    }
}

void SearchTextChangeHandler::setEmojiMode(bool on)
{
    hooks_.setEmojiMode(on);
}

bool SearchTextChangeHandler::isEmojiMode() const
{
    return hooks_.isEmojiMode();
}

SearchTextChangeHandler::~SearchTextChangeHandler()
{
    cancelSearchTask();
    *alive_ = false;
}

void SearchTextChangeHandler::cancelSearchTask()
{
    // Scheduled closures hold their own reference to the task, so dropping the pointer alone would
    // not stop them; the flag has to be raised first.
    if (pendingTask_)
        pendingTask_->cancelled->store(true);
    pendingTask_.reset();
}

void SearchTextChangeHandler::handleSearchTextChange(QString text)
{
    if (isEmojiMode() && handledInEmojiMode(text))
        return;
    startOrdinaryChange(text);
}

std::function<void()> SearchTextChangeHandler::computeCategories() const
{
    std::function<void()> install = hooks_.computeCategories ? hooks_.computeCategories() : std::function<void()>();
    // An empty action becomes one that does nothing, so the applyResult hook can call install
    // without testing it.
    if (!install)
        install = [] {};
    return install;
}

void SearchTextChangeHandler::applyResult(const std::function<void()>& install, const QString& text)
{
    if (hooks_.applyResult)
        hooks_.applyResult(install, text);
}

bool SearchTextChangeHandler::handledInEmojiMode(const QString& text)
{
    if (text.isEmpty()) {
        // The palette was just opened: show the unfiltered columns at once.
        cancelSearchTask();
        applyResult(computeCategories(), QString());
        call(hooks_.setSearchRebuilding, false);
        return true;
    }
    // The mode must end before the field is emptied: otherwise the empty text would come back as a
    // palette just opened. Text that is not emoji only also ends the mode, then goes on as an
    // ordinary search.
    setEmojiMode(false);
    if (isEmojiOnly(text)) {
        // Emptying the field comes back here as an ordinary change.
        call(hooks_.setSearchText, QString());
        call(hooks_.pasteText, text);
        return true;
    }
    return false;
}

void SearchTextChangeHandler::startOrdinaryChange(const QString& text)
{
    call(hooks_.clearSelection);
    actions_.closeOpenSwipeRow();
    cancelSearchTask();
    // Cancelling a task does not lower this flag, so it stays up through a run of quick changes
    // until a result is applied.
    call(hooks_.setSearchRebuilding, true);
    call(hooks_.noteSearchTextChanged);

    auto task = std::make_shared<Task>();
    task->text = text;
    pendingTask_ = task;
    std::weak_ptr<bool> alive = alive_;
    // The weak pointer expires with the handler, so a late call returns before it uses this.
    scheduler_([this, task, alive] {
        if (!alive.expired() && !task->isCancelled())
            runTask(task);
    });
}

void SearchTextChangeHandler::runTask(const std::shared_ptr<Task>& task)
{
    if (!hooks_.prepareSearch) {
        finishTask(task);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    hooks_.prepareSearch(task->cancelled, [this, task, alive] {
        if (!alive.expired() && !task->isCancelled())
            finishTask(task);
    });
}

void SearchTextChangeHandler::finishTask(const std::shared_ptr<Task>& task)
{
    const std::function<void()> install = computeCategories();
    // The computation may have run events that superseded this task.
    if (task->isCancelled())
        return;
    // Cleared before the hooks run: hasPendingTask() is already false for them, and a task started
    // from inside a hook is not dropped here.
    pendingTask_.reset();
    if (hooks_.isSingleColumnLayout && hooks_.isSingleColumnLayout())
        call(hooks_.armHandoffPause);
    applyResult(install, task->text);
    // With "cat" the first result is selected; an empty text or one such as "/emoji" selects
    // nothing.
    if (!task->text.isEmpty() && !task->text.startsWith(QLatin1Char('/')))
        call(hooks_.selectFirstSearchResult);
    call(hooks_.setSearchRebuilding, false);
}
