#include "Panel/Views/SearchTextChangeHandler.h"

#include "Panel/State/StagingDeadlines.h"
#include "Panel/Views/EmojiText.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

void postToEventLoop(std::function<void()> work)
{
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(work));
}

} // namespace

SearchTextChangeHandler::SearchTextChangeHandler(PanelHooks hooks, YieldScheduler scheduler)
    : hooks_(std::move(hooks)), scheduler_(scheduler ? std::move(scheduler) : YieldScheduler(postToEventLoop))
{
    if (!hooks_.armHandoffPause)
        hooks_.armHandoffPause = [] { StagingDeadlines::shared().startHandoffPause(); };
}

SearchTextChangeHandler::~SearchTextChangeHandler()
{
    cancelSearchTask();
    *alive_ = false;
}

void SearchTextChangeHandler::cancelSearchTask()
{
    if (pendingTask_)
        pendingTask_->cancelled = true;
    pendingTask_.reset();
}

void SearchTextChangeHandler::handleSearchTextChange(const QString& text)
{
    if (isEmojiMode_ && handledInEmojiMode(text))
        return;
    startOrdinaryChange(text);
}

bool SearchTextChangeHandler::handledInEmojiMode(const QString& text)
{
    if (text.isEmpty()) {
        // The palette was just opened: show the unfiltered columns at once.
        cancelSearchTask();
        hooks_.applyResult(hooks_.computeCategories(), QString());
        hooks_.setSearchRebuilding(false);
        return true;
    }
    isEmojiMode_ = false;
    if (isEmojiOnly(text)) {
        // Emptying the field comes back here as an ordinary change.
        hooks_.setSearchText(QString());
        hooks_.pasteText(text);
        return true;
    }
    return false;
}

void SearchTextChangeHandler::startOrdinaryChange(const QString& text)
{
    hooks_.clearSelection();
    hooks_.closeOpenSwipeRow();
    cancelSearchTask();
    hooks_.setSearchRebuilding(true);
    hooks_.noteSearchTextChanged();

    auto task = std::make_shared<Task>();
    task->text = text;
    pendingTask_ = task;
    std::weak_ptr<bool> alive = alive_;
    scheduler_([this, task, alive] {
        if (!alive.expired() && !task->cancelled)
            runTask(task);
    });
}

void SearchTextChangeHandler::runTask(const std::shared_ptr<Task>& task)
{
    std::function<void()> install = hooks_.computeCategories();
    // The computation may have run events that superseded this task.
    if (task->cancelled)
        return;
    pendingTask_.reset();
    if (hooks_.isSingleColumnLayout())
        hooks_.armHandoffPause();
    hooks_.applyResult(install, task->text);
    if (!task->text.isEmpty() && !task->text.startsWith(QLatin1Char('/')))
        hooks_.selectFirstSearchResult();
    hooks_.setSearchRebuilding(false);
}
