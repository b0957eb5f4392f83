/*
 * Checks how long a toast stays in a shown ClipboardPanelView. The message goes in through the
 * view state and is read back with toastText(), while the test moves time forward on a FakeClock.
 * Replacing the message while a toast shows changes the text but does not restart the countdown,
 * and expiry clears both the label and the state behind it.
 */
#include "Model/ClipboardItem.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/PanelController.h"
#include "Panel/Views/ClipboardPanelView.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/FakeClock.h"
#include "support/TestPanelServices.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(PanelToast, LeavesTwoSecondsAfterItAppearedWhateverItSaysMeanwhile)
{
    FakeClock clock;
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    TestPanelServices panel;
    PanelController controller(nullptr, panel.clock(), panel.stagingDeadlines());
    ClipboardPanelView view(controller, store->mainContext(), panel.services());
    view.resize(600, 400);
    view.show();
    QCoreApplication::processEvents();

    view.state().setToastMessage(QStringLiteral("File was deleted"));
    EXPECT_EQ(view.toastText(), QStringLiteral("File was deleted"));
    clock.advance(1500ms);
    view.state().setToastMessage(QStringLiteral("Files were deleted"));
    EXPECT_EQ(view.toastText(), QStringLiteral("Files were deleted"));
    // 1500 ms before the new text and 499 ms after it make 1999 ms since the toast appeared, so it
    // must still show; the next step reaches 2000 ms.
    clock.advance(499ms);
    EXPECT_FALSE(view.toastText().isEmpty());
    clock.advance(1ms);
    EXPECT_TRUE(view.toastText().isEmpty()) << "the first toast's timer clears the second text";
    EXPECT_EQ(view.state().toastMessage(), std::nullopt);

    view.state().setToastMessage(QStringLiteral("Copied. Press Cmd+V to paste."));
    clock.advance(2s);
    EXPECT_TRUE(view.toastText().isEmpty()) << "a new toast starts its own timer";
}

} // namespace
