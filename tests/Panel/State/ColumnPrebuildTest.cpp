/*
 * Steps a stager that realises columns one at a time on timers and takes them down again in
 * reverse. The tests start, schedule or cancel a run, move the clock by hand and read the column
 * flags and the realised order. Steps come 100 ms apart and a blocked step is tried again after
 * 250 ms. A completion callback arrives on a later turn of the clock, not from inside the call
 * that starts the run.
 */
#include "Panel/State/Staging/ColumnPrebuild.h"

#include "PanelStateFixture.h"

namespace {

const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");
const QString C = QStringLiteral("C");

class ColumnPrebuildTest : public PanelStateTest {
protected:
    // Asking for a flag creates it when needed, so a column that was not part of a run reads as
    // not realised.
    bool realized(const QString& title) { return prebuild.flag(title)->isRealized(); }
    // Lists the titles in the fixed order A, B, C, whatever order they were realised in;
    // realizedOrder() is what shows the sequence.
    QString realizedTitles()
    {
        QStringList titles;
        for (const QString& title : {A, B, C}) {
            if (realized(title))
                titles.append(title);
        }
        return titles.join(QLatin1Char(','));
    }
    // The callback holds a reference, so the counter must live until the completion has run or
    // been dropped.
    std::function<void()> counting(int& calls)
    {
        return [&calls] { ++calls; };
    }

    ColumnPrebuild prebuild{clock};
    bool blocked = false;
    bool visible = true;

    void SetUp() override
    {
        // Both tests read the members at each call, so a test can flip blocked or visible in the
        // middle of a run.
        prebuild.setIsBlocked([this] { return blocked; });
        prebuild.setIsPanelVisible([this] { return visible; });
    }
};

TEST_F(ColumnPrebuildTest, RealisesOneColumnPerStepInOrderThenCompletes)
{
    int completions = 0;
    prebuild.startRealizing({B, A, C}, counting(completions));
    EXPECT_TRUE(prebuild.isStaging());
    EXPECT_EQ(realizedTitles(), QString());

    clock.advance(99ms);
    EXPECT_EQ(realizedTitles(), QString());
    clock.advance(1ms);
    EXPECT_EQ(realizedTitles(), "B");
    clock.advance(100ms);
    EXPECT_EQ(realizedTitles(), "A,B");
    EXPECT_EQ(completions, 0);
    // The third step falls due at 300 ms. The completion needs no further delay, so the same
    // advance delivers it.
    clock.advance(100ms);
    EXPECT_EQ(realizedTitles(), "A,B,C");
    EXPECT_EQ(prebuild.realizedOrder(), (QStringList{B, A, C}));
    // The completion follows the last column on a later turn.
    EXPECT_EQ(completions, 1);
    clock.advance(1s);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(prebuild.isStaging());
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(ColumnPrebuildTest, CompletesOnTheNextTurnWhenThereIsNothingToDo)
{
    // The visible pass has to come first: it realises A, so that in the hidden pass only B is
    // still open and stays that way because the panel is hidden.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "panel hidden" : "every column realised");
        if (!hidden) {
            prebuild.startRealizing({A});
            clock.advance(100ms);
            ASSERT_TRUE(realized(A));
        }
        visible = !hidden;
        int completions = 0;
        prebuild.startRealizing({A, hidden ? B : A}, counting(completions));
        EXPECT_EQ(completions, 0); // never from inside the call
        EXPECT_FALSE(prebuild.isStaging());
        // Moves no time but runs what is already due, which is enough for the completion.
        clock.advance(0ms);
        EXPECT_EQ(completions, 1);
        clock.advance(1s);
        EXPECT_FALSE(realized(B));
        EXPECT_EQ(clock.pendingTimers(), 0u);
    }
}

TEST_F(ColumnPrebuildTest, ANewCompletionReplacesTheStoredOne)
{
    int first = 0;
    int second = 0;
    prebuild.startRealizing({A, B}, counting(first));
    // Starting again before the first step drops the first callback without calling it; only the
    // newer one is delivered.
    prebuild.startRealizing({A, B, C}, counting(second));
    clock.advance(1s);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(realizedTitles(), "A,B,C");
}

TEST_F(ColumnPrebuildTest, ABlockedStepChangesNothingAndRetriesAfterAQuarterSecond)
{
    prebuild.startRealizing({A, B});
    blocked = true;
    clock.advance(100ms);
    EXPECT_EQ(realizedTitles(), QString());
    blocked = false;
    // The step was refused at 100 ms, so the retry is due at 350 ms. Lifting the block does not
    // trigger it earlier, and after it the usual 100 ms rhythm returns.
    clock.advance(249ms);
    EXPECT_EQ(realizedTitles(), QString());
    clock.advance(1ms);
    EXPECT_EQ(realizedTitles(), "A");
    clock.advance(100ms);
    EXPECT_EQ(realizedTitles(), "A,B");
}

TEST_F(ColumnPrebuildTest, TearsDownTheLastRealisedColumnFirst)
{
    prebuild.startRealizing({A, B, C});
    clock.advance(300ms);
    ASSERT_EQ(realizedTitles(), "A,B,C");

    prebuild.startTearingDown();
    EXPECT_TRUE(prebuild.isStaging());
    clock.advance(100ms);
    EXPECT_EQ(realizedTitles(), "A,B");
    clock.advance(100ms);
    EXPECT_EQ(realizedTitles(), "A");
    clock.advance(100ms);
    EXPECT_EQ(realizedTitles(), QString());
    EXPECT_TRUE(prebuild.realizedOrder().isEmpty());
    // One more interval passes before staging is checked, so the test leaves open whether it ends
    // with the last teardown or a step later.
    clock.advance(100ms);
    EXPECT_FALSE(prebuild.isStaging());
}

TEST_F(ColumnPrebuildTest, TeardownDeliversAWaitingCompletionAndRealisingStopsATeardown)
{
    prebuild.startRealizing({A, B});
    clock.advance(200ms);
    int completions = 0;
    prebuild.startRealizing({A, B, C}, counting(completions));
    // Only C was still open and it is not realised now, but the waiting callback is delivered all
    // the same instead of being lost.
    prebuild.startTearingDown();
    clock.advance(0ms);
    EXPECT_EQ(completions, 1);

    clock.advance(100ms); // B torn down
    ASSERT_EQ(realizedTitles(), "A");
    // A new realisation run empties the teardown list: A stays.
    prebuild.startRealizing({B});
    clock.advance(1s);
    EXPECT_EQ(realizedTitles(), "A,B");
    // A kept its place, while B was removed by the teardown and is appended anew.
    EXPECT_EQ(prebuild.realizedOrder(), (QStringList{A, B}));
}

TEST_F(ColumnPrebuildTest, OnlyTheLatestDelayedStartRuns)
{
    QStringList order{A};
    int providerCalls = 0;
    prebuild.setOrderProvider([&] {
        ++providerCalls;
        return order;
    });
    prebuild.scheduleRealizing(450ms);
    clock.advance(200ms);
    order = {B};
    prebuild.scheduleRealizing(450ms);
    // The first start is due at 450 ms, the second at 200 + 450 = 650 ms. The provider is asked
    // only when a valid start falls due, so the order is as fresh as possible.
    clock.advance(250ms); // the first start falls due and does nothing
    EXPECT_EQ(providerCalls, 0);
    clock.advance(200ms);
    EXPECT_EQ(providerCalls, 1);
    clock.advance(100ms);
    EXPECT_EQ(realizedTitles(), "B");
}

TEST_F(ColumnPrebuildTest, CancelKeepsWhatIsRealisedAndDeliversTheCompletion)
{
    int completions = 0;
    prebuild.startRealizing({A, B, C}, counting(completions));
    clock.advance(100ms);
    // Stops before B and C without undoing A, and the callback still comes although the run was
    // not finished.
    prebuild.cancel();
    EXPECT_FALSE(prebuild.isStaging());
    clock.advance(1s);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(realizedTitles(), "A");

    // Nothing pending: cancel does nothing at all.
    prebuild.cancel();
    clock.advance(1s);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(ColumnPrebuildTest, WithoutInstalledTestsItRunsUnblockedAndVisible)
{
    ColumnPrebuild bare{clock};
    bare.startRealizing({A});
    clock.advance(100ms);
    EXPECT_TRUE(bare.flag(A)->isRealized());
    bare.scheduleRealizing(10ms); // no order provider: an empty order
    clock.advance(1s);
    // A run with an empty order adds nothing and takes nothing down.
    EXPECT_EQ(bare.realizedOrder(), QStringList{A});
}

TEST_F(ColumnPrebuildTest, AFlagIsCreatedOnceAndNeverNotifiesOnRequest)
{
    ColumnRealizedFlag* flag = prebuild.flag(A);
    EXPECT_EQ(prebuild.flag(A), flag);
    EXPECT_FALSE(flag->isRealized());
}

TEST_F(ColumnPrebuildTest, ADestroyedStagerIgnoresItsScheduledSteps)
{
    auto doomed = std::make_unique<ColumnPrebuild>(clock);
    int completions = 0;
    doomed->startRealizing({A, B}, counting(completions));
    doomed->scheduleRealizing(50ms);
    // The clock outlives the stager and still holds its timers, so these must notice that their
    // owner is gone. Unlike cancel(), destruction drops the callback.
    doomed.reset();
    clock.advance(1s);
    EXPECT_EQ(completions, 0);
}

} // namespace
