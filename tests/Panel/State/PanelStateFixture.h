#pragma once

#include "Model/ClipboardItem.h"
#include "Panel/State/Items/ClipboardItemList.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "support/FakeBeforeWaitScheduler.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

// A fake clock and before-wait scheduler, and staging deadlines over them.
class PanelStateTest : public ::testing::Test {
protected:
    FakeClock clock;
    FakeBeforeWaitScheduler beforeWait;
    StagingDeadlines deadlines{clock, beforeWait};
};

// A text item (not in any store) with the given pin state.
std::shared_ptr<ClipboardItem> textItem(
    const QString& text, bool pinned = false, std::optional<QDateTime> pinnedAt = std::nullopt);
// An image item without text.
std::shared_ptr<ClipboardItem> imageItem(bool pinned = false, std::optional<QDateTime> pinnedAt = std::nullopt);
// A date on a fixed day, minutes after noon.
QDateTime minutesAfterNoon(int minutes);
