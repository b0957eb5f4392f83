/*
 * Checks when a column may take its new inputs as no change from the old ones, which lets it skip
 * work while a resize settles. The tests build the deadlines on a fake clock, set or withhold a
 * resize hold, and hand the gate two sets of inputs. With the hold running, a table alters one
 * property of a copied base set per case. Without it, the answer turns on the geometry flag of
 * both sets.
 */
#include "Model/ClipboardItem.h"
#include "Panel/Columns/ColumnChangeGate.h"
#include "Panel/State/Staging/BeforeWaitScheduler.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The two items are separate objects, so swapping them is a real change, and the callback is set
// so that a case can replace or remove it.
CategoryColumn::Inputs baseInputs()
{
    CategoryColumn::Inputs inputs;
    inputs.title = QStringLiteral("Text");
    inputs.items = {ClipboardItem::create(ClipboardItemType::text), ClipboardItem::create(ClipboardItemType::text)};
    inputs.columnWidth = 240;
    inputs.onClearColumn = [] {};
    return inputs;
}

} // namespace

TEST(ColumnChangeGate, OutsideTheSettlingWindowsEveryColumnCountsAsChanged)
{
    FakeClock clock;
    DispatcherBeforeWaitScheduler beforeWait;
    StagingDeadlines deadlines(clock, beforeWait);
    // A hold ending at 0 ms leaves none running, so even inputs compared with themselves count as
    // changed.
    deadlines.setResizeHoldUntil(0ms);
    const CategoryColumn::Inputs inputs = baseInputs();
    EXPECT_FALSE(ColumnChangeGate::isUnchanged(deadlines, inputs, inputs));
    CategoryColumn::Inputs geometry = inputs;
    geometry.geometryPassOnly = true;
    EXPECT_FALSE(ColumnChangeGate::isUnchanged(deadlines, inputs, geometry)) << "one geometry pass alone opens nothing";
    // Now both sides carry the geometry flag, and going from 240 to 300 wide is ignored.
    CategoryColumn::Inputs both = geometry;
    both.columnWidth = 300;
    EXPECT_TRUE(ColumnChangeGate::isUnchanged(deadlines, geometry, both)) << "a width change alone is no change";
}

TEST(ColumnChangeGate, InsideAResizeHoldOnlyWhatTheColumnShowsCounts)
{
    FakeClock clock;
    DispatcherBeforeWaitScheduler beforeWait;
    StagingDeadlines deadlines(clock, beforeWait);
    deadlines.holdResizeFor(50ms);
    const CategoryColumn::Inputs base = baseInputs();
    struct Case {
        const char* name;
        std::function<void(CategoryColumn::Inputs&)> change;
        bool unchanged;
    };
    const Case cases[] = {
        {"width", [](auto& in) { in.columnWidth = 999; }, true},
        {"another callback of the same kind", [](auto& in) { in.onClearColumn = [] {}; }, true},
        {"callback removed", [](auto& in) { in.onClearColumn = nullptr; }, false},
        {"same content, other object", [](auto& in) { in.items[0] = ClipboardItem::create(ClipboardItemType::text); },
            false},
        {"reordered", [](auto& in) { std::swap(in.items[0], in.items[1]); }, false},
        {"override moved",
            [](auto& in) {
                in.pinDisplayOverride.insert(in.items[0]->id(), {true, QDateTime::currentDateTimeUtc()});
            },
            false},
        {"searching", [](auto& in) { in.isSearching = true; }, false},
        {"a tab reset", [](auto& in) { in.tabResetToken += 1; }, false},
        {"the pinned section's snapshot", [](auto& in) { in.pinnedExpandedSnapshot = !in.pinnedExpandedSnapshot; }, false},
        {"another callback set", [](auto& in) { in.onToggleHistory = [] {}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps the changes from adding up.
        CategoryColumn::Inputs changed = base;
        c.change(changed);
        EXPECT_EQ(ColumnChangeGate::isUnchanged(deadlines, base, changed), c.unchanged);
    }
    // 60 ms is past the 50 ms hold, and the same inputs on both sides show that time alone
    // decides.
    clock.advance(60ms);
    EXPECT_FALSE(ColumnChangeGate::isUnchanged(deadlines, base, base)) << "an expired hold opens the gate no longer";
}
