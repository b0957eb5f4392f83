/*
 * Feeds inputs to a category column through its gate and checks that they outlive the column
 * widget. The gate builds the column only while its ColumnRealizedFlag is set, so inputs may
 * arrive before there is a column, while one is up, or not at all between two builds. The test
 * walks one flag through off, on, off and on.
 */
#include "Panel/Views/ColumnGates.h"

#include "Model/ClipboardItem.h"
#include "Panel/Rows/PanelRowState.h"
#include "Panel/State/Layout/PanelChrome.h"
#include "Panel/State/Staging/ColumnRealizedFlag.h"

#include <gtest/gtest.h>

namespace {

CategoryColumn::Inputs textColumnOf(int count)
{
    CategoryColumn::Inputs inputs;
    inputs.title = QStringLiteral("Text");
    inputs.columnWidth = 280;
    for (int i = 0; i < count; ++i) {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(QStringLiteral("text %1").arg(i));
        inputs.items.push_back(item);
    }
    return inputs;
}

// A built column holds its inputs alone; when its gate drops it and builds
// it again, the new column shows what the dropped one was last given.
TEST(ColumnGates, AColumnBuiltAgainShowsTheInputsTheDroppedOneWasLastGiven)
{
    PanelRowState rows;
    PanelChrome chrome;
    QWidget host;
    host.resize(280, 600);
    // The factory holds rows by reference, so rows is declared before gates and is destroyed after
    // it.
    ColumnGates gates(
        host, [&rows](QWidget* parent) { return new CategoryColumn(rows.panel.services(), rows.services, parent); });
    ColumnEnvironment environment;
    environment.panelChrome = &chrome;
    ColumnRealizedFlag flag;
    const QString text = QStringLiteral("Text");

    gates.feed(text, &flag, false, environment, textColumnOf(2));
    EXPECT_EQ(gates.column(text), nullptr) << "not realised yet";
    flag.setIsRealized(true);
    ASSERT_NE(gates.column(text), nullptr);
    EXPECT_EQ(gates.column(text)->inputs().items.size(), 2u);

    // Three items against the two fed first, so a rebuild from the older inputs would fail the
    // last check.
    const CategoryColumn::Inputs latest = textColumnOf(3);
    gates.feed(text, &flag, false, environment, latest);
    EXPECT_EQ(gates.column(text)->inputs().items, latest.items);
    flag.setIsRealized(false);
    EXPECT_EQ(gates.column(text), nullptr);
    flag.setIsRealized(true);
    ASSERT_NE(gates.column(text), nullptr);
    EXPECT_EQ(gates.column(text)->inputs().items, latest.items);
}

} // namespace
