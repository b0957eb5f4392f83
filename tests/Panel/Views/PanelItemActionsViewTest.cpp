/*
 * Drives clearing and pinning through a whole panel view and checks the results in an in-memory
 * store as well as in the columns. A test triggers an action through the search field, the view
 * state or a column's callbacks, lets the event loop settle, then looks at the items again. The
 * reply to the clear question is set in advance through static state, and the delay before a pin
 * is saved passes by moving a fake clock.
 */
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/Columns/CategoryColumn.h"
#include "Panel/Columns/ClearConfirmation.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Actions/PanelPinToggle.h"
#include "Panel/Views/ClipboardPanelView.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/TestPanelServices.h"
#include "support/FakeClock.h"
#include "support/PanelTestItems.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The panel view wired to its pin and clear actions, over a store in memory.
class PanelItemActionsView : public ::testing::Test {
protected:
    PanelItemActionsView()
        : store(ObjectStore::openInMemory({&ClipboardItem::entityDescription()}))
        , controller(nullptr, panel.clock(), panel.stagingDeadlines())
        , view(controller, store->mainContext(), panel.services())
    {
        AppSettings::shared().setHistoryLimit(50);
        // Two texts, one of them pinned by the fourth field, and a link: the counts and lists in
        // the tests rest on these three.
        for (const PanelTestItems::Spec& spec : std::vector<PanelTestItems::Spec>{
                 {"first note", "text", 1}, {"https://example.org", "link", 2}, {"pinned note", "text", 3, true}})
            store->mainContext().insert(PanelTestItems::make(spec));
        EXPECT_TRUE(store->mainContext().save());
        QCoreApplication::processEvents();
        view.resize(800, 420);
        view.show();
        settle();
    }
    // The prepared answer is static and would outlive the fixture, so an unused one is cleared
    // before the next test.
    ~PanelItemActionsView() override { ClearConfirmation::setNextAnswer(std::nullopt); }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Gives null when no shown column has the title. Tests look the column up again after a change
    // instead of relying on the earlier pointer.
    CategoryColumn* shown(const QString& title) const
    {
        for (CategoryColumn* column : view.shownColumns())
            if (column->inputs().title == title)
                return column;
        return nullptr;
    }
    // Sorted, so that comparisons do not depend on the order of the fetch. A failed fetch reads as
    // an empty list.
    QStringList storedTexts() const
    {
        QStringList texts;
        const auto items = store->mainContext().fetch<ClipboardItem>();
        for (const auto& item : items.value_or(std::vector<std::shared_ptr<ClipboardItem>>{}))
            texts << item->textContent().value_or(QString());
        texts.sort();
        return texts;
    }

    FakeClock clock;
    std::shared_ptr<ObjectStore> store;
    TestPanelServices panel;
    PanelController controller;
    ClipboardPanelView view;
};

TEST_F(PanelItemActionsView, ClearingTheHistoryAsksFirstAndLeavesOnlyThePins)
{
    struct Case {
        const char* name;
        std::function<void(ClipboardPanelView&)> ask;
    };
    const Case asks[] = {
        {"/clear and Return",
            [](ClipboardPanelView& v) {
                // Typed with a capital C, which the command has to accept as well.
                QTest::keyClicks(v.searchField(), QStringLiteral("/Clear"));
                v.handleReturnKey();
            }},
        {"Ctrl+K or the menu", [](ClipboardPanelView& v) { v.state().requestClearHistory(); }},
    };
    for (const Case& ask : asks) {
        SCOPED_TRACE(ask.name);
        ClearConfirmation::setNextAnswer(false);
        ask.ask(view);
        settle();
        EXPECT_FALSE(view.state().showClearConfirmation());
        EXPECT_EQ(storedTexts().size(), 3) << "Cancel deletes nothing";

        ClearConfirmation::setNextAnswer(true);
        ask.ask(view);
        settle();
        EXPECT_EQ(storedTexts(), QStringList{QStringLiteral("pinned note")});
        EXPECT_TRUE(view.searchField()->text().isEmpty());
        settle();
        ASSERT_TRUE(shown(ColumnTitles::text));
        EXPECT_EQ(shown(ColumnTitles::text)->inputs().items.size(), 1u);

        // Puts the two deleted items back, so the next way of asking also starts from three.
        store->mainContext().insert(PanelTestItems::make({"first note", "text", 1}));
        store->mainContext().insert(PanelTestItems::make({"https://example.org", "link", 2}));
        ASSERT_TRUE(store->mainContext().save());
        settle();
    }
}

TEST_F(PanelItemActionsView, AColumnOffersClearOnlyWithAnUnpinnedItemAndClearsWhatItShows)
{
    CategoryColumn* text = shown(ColumnTitles::text);
    ASSERT_TRUE(text);
    // The callback is empty when the column has nothing it may clear, so testing it tells whether
    // the action is offered.
    ASSERT_TRUE(text->inputs().onClearColumn);
    text->inputs().onClearColumn();
    settle();
    EXPECT_EQ(storedTexts(), (QStringList{QStringLiteral("https://example.org"), QStringLiteral("pinned note")}));
    ASSERT_TRUE(shown(ColumnTitles::text));
    EXPECT_FALSE(shown(ColumnTitles::text)->inputs().onClearColumn) << "only a pin is left";
}

TEST_F(PanelItemActionsView, APinFromAColumnIsStoredAfterTheDelay)
{
    CategoryColumn* text = shown(ColumnTitles::text);
    ASSERT_TRUE(text && text->inputs().onItemPinToggled);
    std::shared_ptr<ClipboardItem> note;
    for (const auto& item : text->inputs().items)
        if (item->textContent() == QStringLiteral("first note"))
            note = item;
    ASSERT_TRUE(note);
    text->inputs().onItemPinToggled(note);
    // Shown as pinned at once through the override; the item itself changes when the delay has
    // passed.
    EXPECT_TRUE(view.state().pinDisplayOverride().contains(note->id()));
    clock.advance(PanelPinToggle::commitDelay);
    settle();
    EXPECT_TRUE(note->isPinned());
    EXPECT_FALSE(store->mainContext().hasChanges()) << "saved";
    // Both texts are pinned by now, which leaves nothing to clear.
    EXPECT_FALSE(shown(ColumnTitles::text)->inputs().onClearColumn);
}

} // namespace
