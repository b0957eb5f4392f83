/*
 * Works through one queue of columns to build and one to tear down, using a single chain of
 * one-shot timers. startRealizing and startTearingDown fill their queue, scheduleNextStep arms the
 * timer, and performStep changes one column and arms the next until both queues are empty.
 */
#include "Panel/State/Staging/ColumnPrebuild.h"

#include "Platform/Core/Clock.h"

#include <QPointer>

ColumnPrebuild::ColumnPrebuild(Clock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
{
}

ColumnPrebuild::~ColumnPrebuild() = default;

ColumnRealizedFlag* ColumnPrebuild::flag(const QString& title)
{
    ColumnRealizedFlag*& flag = flags_[title];
    if (!flag)
        flag = new ColumnRealizedFlag(this);
    return flag;
}

bool ColumnPrebuild::blocked() const
{
    return isBlocked_ && isBlocked_();
}

void ColumnPrebuild::startRealizing(const QStringList& order, std::function<void()> completion)
{
    // A call without a completion, as from scheduleRealizing, keeps the stored one, which then
    // runs at the end of this run.
    if (completion)
        realizeCompletion_ = std::move(completion);
    if (isPanelVisible_ && !isPanelVisible_()) {
        finish();
        return;
    }
    // Columns still waiting for teardown are realised, so the loop below skips them and they
    // simply stay.
    pendingTeardown_.clear();
    QStringList toRealize;
    for (const QString& title : order) {
        if (!flag(title)->isRealized())
            toRealize.append(title);
    }
    if (toRealize.isEmpty()) {
        finish();
        return;
    }
    pendingRealize_ = toRealize;
    isStaging_ = true;
    scheduleNextStep();
}

void ColumnPrebuild::scheduleRealizing(std::chrono::milliseconds delay)
{
    // Each call takes a new number. After two calls the counter is 2, so the first timer, holding
    // 1, does nothing.
    const int generation = ++startGeneration_;
    clock_.scheduleOnce(delay, [self = QPointer<ColumnPrebuild>(this), generation] {
        if (!self || self->startGeneration_ != generation)
            return;
        self->startRealizing(self->orderProvider_ ? self->orderProvider_() : QStringList());
    });
}

void ColumnPrebuild::startTearingDown()
{
    // A realising run cut short by the teardown still gets its completion called.
    finish();
    if (realizedOrder_.isEmpty())
        return;
    pendingRealize_.clear();
    pendingTeardown_.clear();
    // Realised A, B, C gives the teardown order C, B, A.
    for (auto it = realizedOrder_.crbegin(); it != realizedOrder_.crend(); ++it)
        pendingTeardown_.append(*it);
    isStaging_ = true;
    scheduleNextStep();
}

void ColumnPrebuild::cancel()
{
    if (pendingRealize_.isEmpty() && pendingTeardown_.isEmpty())
        return;
    pendingRealize_.clear();
    pendingTeardown_.clear();
    isStaging_ = false;
    finish();
}

void ColumnPrebuild::finish()
{
    if (!realizeCompletion_)
        return;
    // Called on a later turn, never from inside the step that ended the run.
    clock_.scheduleOnce(std::chrono::milliseconds(0), std::move(realizeCompletion_));
    // A moved-from std::function may still test as set, so it is cleared to keep the completion
    // from being scheduled twice.
    realizeCompletion_ = nullptr;
}

void ColumnPrebuild::scheduleNextStep()
{
    // A timer is already waiting and will pick up whatever the queues hold by then; a second one
    // would double the pace.
    if (chainScheduled_)
        return;
    if (pendingRealize_.isEmpty() && pendingTeardown_.isEmpty()) {
        isStaging_ = false;
        return;
    }
    chainScheduled_ = true;
    clock_.scheduleOnce(blocked() ? blockedStepDelay : stepDelay, [self = QPointer<ColumnPrebuild>(this)] {
        if (!self)
            return;
        self->chainScheduled_ = false;
        self->performStep();
    });
}

void ColumnPrebuild::performStep()
{
    if (blocked()) {
        scheduleNextStep();
        return;
    }
    if (!pendingRealize_.isEmpty()) {
        const QString title = pendingRealize_.takeFirst();
        ColumnRealizedFlag* realized = flag(title);
        // The flag may have been set elsewhere since it was queued. Then it is not recorded, and
        // teardown leaves that column alone.
        if (!realized->isRealized()) {
            realized->setIsRealized(true);
            realizedOrder_.append(title);
        }
        if (pendingRealize_.isEmpty())
            finish();
    } else if (!pendingTeardown_.isEmpty()) {
        const QString title = pendingTeardown_.takeFirst();
        flag(title)->setIsRealized(false);
        realizedOrder_.removeAll(title);
    }
    scheduleNextStep();
}
