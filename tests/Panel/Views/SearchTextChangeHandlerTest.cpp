/*
 * Tests how SearchTextChangeHandler turns a change of the search text into an applied result, and
 * how SearchTextObserver reports such changes. A change does its quick resets at once and posts a
 * task; the task computes the categories, applies them and ends the rebuilding state, unless a
 * newer change has superseded it. The tests replace the panel by hooks that log their calls, and
 * the event loop by a queue they run by hand, so they can look at the state between the two
 * halves. Emoji mode takes other paths: an empty text is applied at once, and a picked emoji is
 * pasted.
 */
#include "Panel/Views/SearchTextChangeHandler.h"
#include "Panel/State/PanelViewActions.h"

#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "Panel/Views/SearchTextObserver.h"
#include "Platform/Core/Clock.h"
#include "support/FakeBeforeWaitScheduler.h"

#include <QStringList>

#include <deque>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A stand-in for the panel view: records every call in order and keeps the
// state the handler drives. The categories are just the text they were
// computed for.
class FakePanel final : public PanelViewActions {
public:
    QStringList calls;
    QString liveSearchText;
    QString cachedCategories = QStringLiteral("<none>");
    QString appliedSearchText = QStringLiteral("<none>");
    bool searchRebuilding = false;
    bool singleColumnLayout = false;
    int handoffPauses = 0;
    QStringList pasted;
    // Stands in for the event loop. Work handed over by the handler waits here until runPosted().
    std::deque<std::function<void()>> posted;
    // Runs inside computeCategories after the text was captured, which lets a test slip in a newer
    // change while an older task is computing.
    std::function<void()> duringCompute;
    // Declared last, so it is destroyed before the log and the queue that its hooks write to.
    // Tests may also reset or replace it early.
    std::unique_ptr<SearchTextChangeHandler> handler;

    // With deadlines, an applied result starts their hand-over pause.
    explicit FakePanel(StagingDeadlines* realHandoffPause = nullptr)
    {
        SearchTextChangeHandler::PanelHooks hooks;
        hooks.clearSelection = [this] { calls << "clearSelection"; };
        hooks.setSearchRebuilding = [this](bool on) {
            searchRebuilding = on;
            calls << (on ? "rebuilding" : "rebuilt");
        };
        hooks.noteSearchTextChanged = [this] { calls << "noteChange"; };
        hooks.computeCategories = [this]() -> std::function<void()> {
            calls << "compute:" + liveSearchText;
            // Captured now, so the returned function installs what was computed even if the live
            // text changes before it runs. Computing alone changes no cached state.
            const QString result = liveSearchText;
            if (duringCompute)
                duringCompute();
            return [this, result] { cachedCategories = result; };
        };
        hooks.applyResult = [this](const std::function<void()>& install, const QString& text) {
            // The categories and the text they belong to change together in this one hook, so the
            // two cannot be seen out of step.
            install();
            appliedSearchText = text;
            calls << "apply:" + text;
        };
        hooks.selectFirstSearchResult = [this] { calls << "selectFirst"; };
        hooks.isSingleColumnLayout = [this] { return singleColumnLayout; };
        if (realHandoffPause) {
            // Not logged in calls; a test that passes real deadlines reads the pause from them
            // instead.
            hooks.armHandoffPause = [realHandoffPause] { realHandoffPause->startHandoffPause(); };
        } else {
            hooks.armHandoffPause = [this] {
                ++handoffPauses;
                calls << "pause";
            };
        }
        // Goes through typeText(), so a handler that empties the field is called again before its
        // first call has returned, as with a real field and observer.
        hooks.setSearchText = [this](const QString& text) { typeText(text); };
        hooks.pasteText = [this](const QString& text) {
            pasted << text;
            calls << "paste:" + text;
        };
        handler = std::make_unique<SearchTextChangeHandler>(
            *this, std::move(hooks), [this](std::function<void()> work) { posted.push_back(std::move(work)); });
    }

    void closeOpenSwipeRow() override { calls << "closeOpenSwipeRow"; }

    // The field changes and the observer reports it, handing over the
    // field's own text as the panel does.
    void typeText(const QString& text)
    {
        // The argument is the member itself. When the handler empties the field during the call,
        // this string changes too, yet the picked emoji must still arrive in pasteText.
        liveSearchText = text;
        handler->handleSearchTextChange(liveSearchText);
    }

    void runPosted()
    {
        // The work is moved out and removed from the queue before it runs, because it may post
        // more. Such additions are run in the same loop, until the queue is empty.
        while (!posted.empty()) {
            auto work = std::move(posted.front());
            posted.pop_front();
            work();
        }
    }
};

TEST(SearchTextChangeHandler, OrdinaryChangeResetsYieldsOnceComputesAndApplies)
{
    FakePanel panel;
    panel.typeText(QStringLiteral("abc"));
    // Only the cheap resets run inside the keystroke.
    EXPECT_EQ(panel.calls, (QStringList{"clearSelection", "closeOpenSwipeRow", "rebuilding", "noteChange"}));
    EXPECT_TRUE(panel.searchRebuilding);
    ASSERT_EQ(panel.posted.size(), 1u);

    panel.calls.clear();
    panel.runPosted();
    // selectFirst comes after apply because only then are the new results in place to select from,
    // and the rebuilding state ends last.
    EXPECT_EQ(panel.calls, (QStringList{"compute:abc", "apply:abc", "selectFirst", "rebuilt"}));
    EXPECT_EQ(panel.cachedCategories, QStringLiteral("abc"));
    EXPECT_EQ(panel.appliedSearchText, QStringLiteral("abc"));
    EXPECT_FALSE(panel.searchRebuilding);
    EXPECT_FALSE(panel.handler->hasPendingTask());
}

TEST(SearchTextChangeHandler, QuickEditsApplyOnlyTheLast)
{
    FakePanel panel;
    panel.typeText(QStringLiteral("a"));
    panel.typeText(QStringLiteral("ab"));
    panel.typeText(QStringLiteral("abc"));
    // Superseded tasks are not taken out of the queue. They still run, and have to notice for
    // themselves that they are out of date.
    EXPECT_EQ(panel.posted.size(), 3u);
    panel.calls.clear();
    panel.runPosted();
    // The superseded tasks stop before computing anything.
    EXPECT_EQ(panel.calls, (QStringList{"compute:abc", "apply:abc", "selectFirst", "rebuilt"}));
    EXPECT_EQ(panel.appliedSearchText, QStringLiteral("abc"));
}

TEST(SearchTextChangeHandler, ATaskSupersededWhileComputingAppliesNothing)
{
    FakePanel panel;
    // Events that run during the computation deliver a newer change.
    panel.duringCompute = [&panel] {
        // Cleared first, otherwise computing the newer text would call this again and keep adding
        // changes without end.
        panel.duringCompute = {};
        panel.typeText(QStringLiteral("ab"));
    };
    panel.typeText(QStringLiteral("a"));
    panel.runPosted();
    EXPECT_FALSE(panel.calls.contains("apply:a"));
    EXPECT_EQ(panel.calls.filter("apply:"), QStringList{"apply:ab"});
    // The task for "a" had its result ready, but the check after computing stops it before the
    // install function is called, so no trace of "a" is left.
    EXPECT_EQ(panel.cachedCategories, QStringLiteral("ab"));
    EXPECT_FALSE(panel.searchRebuilding);
}

TEST(SearchTextChangeHandler, ATaskOfAGoneHandlerDoesNothing)
{
    FakePanel panel;
    panel.typeText(QStringLiteral("a"));
    // The posted work outlives the handler in the queue, so it must find out that the handler is
    // gone before touching it.
    panel.handler.reset();
    panel.runPosted();
    EXPECT_FALSE(panel.calls.contains("compute:a"));
    EXPECT_EQ(panel.appliedSearchText, QStringLiteral("<none>"));
}

TEST(SearchTextChangeHandler, ATaskWaitsForItsSearchAndASupersededOneAppliesNothing)
{
    FakePanel panel;
    // The search is matched elsewhere: the task goes on when it is ready.
    std::vector<std::pair<std::shared_ptr<const std::atomic<bool>>, std::function<void()>>> searches;
    SearchTextChangeHandler::PanelHooks hooks;
    // Keeps the cancel flag and the ready callback, so the test decides when a search finishes.
    // The flag is shared, so it can still be read after the handler has moved on.
    hooks.prepareSearch = [&searches](auto cancelled, auto ready) { searches.emplace_back(cancelled, ready); };
    hooks.computeCategories = [&panel]() -> std::function<void()> {
        panel.calls << "compute:" + panel.liveSearchText;
        return [&panel, result = panel.liveSearchText] { panel.cachedCategories = result; };
    };
    hooks.applyResult = [&panel](const std::function<void()>& install, const QString& text) {
        install();
        panel.appliedSearchText = text;
    };
    hooks.setSearchRebuilding = [&panel](bool on) { panel.searchRebuilding = on; };
    PanelViewActions none;
    // Replaces the handler that FakePanel built. These hooks do not log the resets, and the swipe
    // row call goes to none, so in this test calls holds nothing but compute entries.
    panel.handler = std::make_unique<SearchTextChangeHandler>(
        none, std::move(hooks), [&panel](std::function<void()> work) { panel.posted.push_back(std::move(work)); });

    panel.typeText(QStringLiteral("a"));
    // The task runs only as far as prepareSearch and then waits, so the queue is empty although
    // the task still counts as pending.
    panel.runPosted();
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_TRUE(panel.calls.isEmpty()) << "nothing computed before the search is ready";
    EXPECT_TRUE(panel.handler->hasPendingTask());

    panel.typeText(QStringLiteral("ab"));
    EXPECT_TRUE(searches[0].first->load()) << "the newer change cancels the search in flight";
    panel.runPosted();
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_FALSE(searches[1].first->load());
    searches[0].second(); // a late ready of the superseded task
    EXPECT_TRUE(panel.calls.isEmpty());
    // The late ready must not end the rebuilding state either, because the newer search is still
    // under way.
    EXPECT_TRUE(panel.searchRebuilding);

    searches[1].second();
    EXPECT_EQ(panel.calls, QStringList{"compute:ab"});
    EXPECT_EQ(panel.appliedSearchText, QStringLiteral("ab"));
    EXPECT_EQ(panel.cachedCategories, QStringLiteral("ab"));
    EXPECT_FALSE(panel.searchRebuilding);
    EXPECT_FALSE(panel.handler->hasPendingTask());
}

TEST(SearchTextChangeHandler, SlashTextsAndClearingSelectNothing)
{
    // Neither a slash text nor an empty field has a first result to select. Both are still applied
    // like other texts.
    for (const QString& text : {QStringLiteral("/clear"), QString()}) {
        FakePanel panel;
        panel.typeText(text);
        panel.runPosted();
        EXPECT_TRUE(panel.calls.contains("apply:" + text)) << text.toStdString();
        EXPECT_FALSE(panel.calls.contains("selectFirst")) << text.toStdString();
        EXPECT_TRUE(panel.calls.contains("clearSelection"));
    }
}

TEST(SearchTextChangeHandler, HandoffPauseOnlyInSingleColumnLayouts)
{
    FakePanel panel;
    panel.typeText(QStringLiteral("x"));
    panel.runPosted();
    EXPECT_EQ(panel.handoffPauses, 0); // side-by-side columns

    panel.singleColumnLayout = true;
    // Empties the log so that the positions compared below belong to this change alone.
    panel.calls.clear();
    panel.typeText(QStringLiteral("xy"));
    EXPECT_EQ(panel.handoffPauses, 0); // armed by the task, not the keystroke
    panel.runPosted();
    // Also guards the order check that follows: indexOf() gives -1 for a missing entry, which
    // would count as earlier than anything.
    EXPECT_EQ(panel.handoffPauses, 1);
    // Armed before the result lands, so unchanged columns keep their drawing.
    EXPECT_LT(panel.calls.indexOf("pause"), panel.calls.indexOf("apply:xy"));

    panel.typeText(QStringLiteral("x"));
    panel.typeText(QStringLiteral("xz"));
    panel.runPosted();
    EXPECT_EQ(panel.handoffPauses, 2); // one per applied result, none for the superseded one
}

TEST(SearchTextChangeHandler, AnAppliedResultPausesTheHandOverUntilTheEventLoopWaits)
{
    FakeBeforeWaitScheduler beforeWait;
    // Built before the panel, whose hook keeps a pointer to it, and after the scheduler it depends
    // on.
    StagingDeadlines deadlines(Clock::shared(), beforeWait);
    FakePanel panel(&deadlines);
    panel.singleColumnLayout = true;
    const auto tokenBefore = deadlines.handoffPauseToken();
    panel.typeText(QStringLiteral("x"));
    panel.runPosted();
    // The token goes up by one for a started pause, so comparing it with the earlier value counts
    // pauses without relying on where it began.
    EXPECT_EQ(deadlines.handoffPauseToken(), tokenBefore + 1);
    EXPECT_TRUE(deadlines.isHandoffPaused());
    // Plays the moment when the event loop is about to wait, which is what ends the pause; no time
    // has to pass.
    beforeWait.runPending();
    EXPECT_FALSE(deadlines.isHandoffPaused());

    panel.singleColumnLayout = false;
    panel.typeText(QStringLiteral("xy"));
    panel.runPosted();
    EXPECT_EQ(deadlines.handoffPauseToken(), tokenBefore + 1); // none in the column layout
    // Nothing was scheduled either, so the change in the column layout left no pause waiting to be
    // ended.
    EXPECT_EQ(beforeWait.pendingCount(), 0u);
}

TEST(SearchTextChangeHandler, EmojiModeEmptyTextRecomputesAtOnceAndStaysOn)
{
    FakePanel panel;
    panel.searchRebuilding = true;
    panel.typeText(QStringLiteral("ab")); // a task in flight
    panel.calls.clear();
    panel.handler->setEmojiMode(true);
    panel.typeText(QString());
    // The whole update happens inside the change, with nothing posted, no resets and no selection.
    // The flag left on by the interrupted "ab" task is switched off here, since that task will no
    // longer do it.
    EXPECT_EQ(panel.calls, (QStringList{"compute:", "apply:", "rebuilt"}));
    EXPECT_TRUE(panel.handler->isEmojiMode());
    EXPECT_FALSE(panel.handler->hasPendingTask());
    panel.calls.clear();
    panel.runPosted(); // the cancelled task does nothing
    EXPECT_TRUE(panel.calls.isEmpty());
    EXPECT_EQ(panel.appliedSearchText, QString());
}

TEST(SearchTextChangeHandler, EmojiModePastesAPickedEmojiAndEmptiesTheField)
{
    FakePanel panel;
    panel.handler->setEmojiMode(true);
    panel.typeText(QString::fromUtf8("🎉"));
    // The mode must be off before the field is emptied. Otherwise the nested empty change would
    // take the emoji path tested above, and the ordinary resets expected below would not appear.
    EXPECT_FALSE(panel.handler->isEmojiMode());
    EXPECT_EQ(panel.pasted, QStringList{QString::fromUtf8("🎉")});
    EXPECT_EQ(panel.liveSearchText, QString());
    // The emptied field ran an ordinary change before the paste.
    EXPECT_EQ(panel.calls.mid(0, 4), (QStringList{"clearSelection", "closeOpenSwipeRow", "rebuilding", "noteChange"}));
    panel.runPosted();
    EXPECT_EQ(panel.appliedSearchText, QString());
    EXPECT_FALSE(panel.calls.contains("selectFirst"));
}

TEST(SearchTextChangeHandler, EmojiModeEndsOnOtherTextAndSearchesForIt)
{
    // An emoji after a letter is not a pick. The digit is the tricky case: Unicode gives plain
    // digits the Emoji property, so testing for that property alone would paste "1" instead of
    // searching for it.
    for (const QString& text : {QStringLiteral("a"), QString::fromUtf8("a😀"), QStringLiteral("1")}) {
        FakePanel panel;
        panel.handler->setEmojiMode(true);
        panel.typeText(text);
        EXPECT_FALSE(panel.handler->isEmojiMode()) << text.toStdString();
        EXPECT_TRUE(panel.pasted.isEmpty()) << text.toStdString();
        panel.runPosted();
        EXPECT_EQ(panel.appliedSearchText, text);
        EXPECT_TRUE(panel.calls.contains("selectFirst"));
    }
}

TEST(SearchTextChangeHandler, EmojiModeLivesWhereThePanelKeepsIt)
{
    bool panelEmojiMode = true; // set by the panel's "/emoji"
    SearchTextChangeHandler::PanelHooks hooks;
    QStringList pasted;
    // With these two hooks the flag is the panel's, and the handler reads and writes it there.
    // FakePanel leaves them out and sets the mode on the handler itself.
    hooks.isEmojiMode = [&] { return panelEmojiMode; };
    hooks.setEmojiMode = [&](bool on) { panelEmojiMode = on; };
    hooks.pasteText = [&](const QString& text) { pasted << text; };
    // The other hooks are left out: the handler must get by without them.
    std::deque<std::function<void()>> posted;
    PanelViewActions none;
    SearchTextChangeHandler handler(
        none, std::move(hooks), [&](std::function<void()> work) { posted.push_back(std::move(work)); });
    EXPECT_TRUE(handler.isEmojiMode());
    handler.handleSearchTextChange(QString::fromUtf8("🎉"));
    EXPECT_FALSE(panelEmojiMode);
    EXPECT_EQ(pasted, QStringList{QString::fromUtf8("🎉")});
    // The mode has ended, so this is an ordinary change. Its task has to run to the end and stop
    // being pending although no compute or apply hook is set.
    handler.handleSearchTextChange(QStringLiteral("abc"));
    EXPECT_TRUE(handler.hasPendingTask());
    // The entry is called in place and removed afterwards. Adding to the back of a deque keeps
    // references to its elements valid, so work that posts more does no harm here.
    for (; !posted.empty(); posted.pop_front())
        posted.front()();
    EXPECT_FALSE(handler.hasPendingTask());
}

TEST(SearchTextObserver, ReportsChangesButNotTheInitialText)
{
    SearchFieldState state(QStringLiteral("kept"));
    QList<std::pair<QString, QString>> changes;
    // Registered after the state already holds "kept", so a report at this point could only come
    // from the observer announcing the initial text.
    SearchTextObserver observer(state, [&changes](const QString& old, const QString& now) { changes.append({old, now}); });
    EXPECT_TRUE(changes.isEmpty());
    state.setText(QStringLiteral("kept")); // no change, no report
    state.setText(QStringLiteral("new"));
    state.setText(QString());
    // Three setText() calls give two reports. Each pair holds the text before and after, so the
    // second starts from "new".
    EXPECT_EQ(changes, (QList<std::pair<QString, QString>>{{"kept", "new"}, {"new", ""}}));
}

} // namespace
