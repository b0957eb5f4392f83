/*
 * Checks that a gate creates its content widget through a factory when the flag is raised, and
 * deletes it when the flag drops. Forcing the gate overrides the flag for as long as it is set.
 * Both changes take effect inside the setter call, so the tests read content() without running the
 * event loop.
 */
#include "Panel/Views/ColumnRealizeGate.h"

#include "Panel/State/Staging/ColumnRealizedFlag.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

TEST(ColumnRealizeGate, BuildsTheContentWhenRealisedAndDropsItWhenTornDown)
{
    ColumnRealizedFlag flag;
    int builds = 0;
    ColumnRealizeGate gate(&flag, [&builds] {
        ++builds;
        return new QWidget;
    });
    EXPECT_EQ(gate.content(), nullptr);
    EXPECT_EQ(builds, 0);

    flag.setIsRealized(true);
    ASSERT_NE(gate.content(), nullptr);
    EXPECT_EQ(gate.content()->parentWidget(), &gate);
    // QPointer turns null once the widget is destroyed, so a mere hide or a deleteLater() would
    // fail the check below.
    const QPointer<QWidget> built = gate.content();

    flag.setIsRealized(false);
    EXPECT_EQ(gate.content(), nullptr);
    EXPECT_TRUE(built.isNull());
    flag.setIsRealized(true);
    EXPECT_EQ(builds, 2);
}

TEST(ColumnRealizeGate, AForcedColumnShowsWhateverTheFlagSays)
{
    ColumnRealizedFlag flag;
    ColumnRealizeGate gate(&flag, [] { return new QWidget; });
    gate.setForce(true);
    ASSERT_NE(gate.content(), nullptr);
    const QWidget* content = gate.content();
    flag.setIsRealized(true);
    flag.setIsRealized(false);
    EXPECT_EQ(gate.content(), content);
    // The flag was last left false, so nothing but the force was keeping the content.
    gate.setForce(false);
    EXPECT_EQ(gate.content(), nullptr);
}

TEST(ColumnRealizeGate, ContentBuiltInAShownGateShowsAtOnceAndFillsIt)
{
    QWidget window;
    window.resize(300, 200);
    ColumnRealizedFlag flag;
    auto* gate = new ColumnRealizeGate(
        &flag, [] { return new QWidget; }, &window);
    gate->setGeometry(0, 0, 300, 200);
    // Qt leaves a child created under an already visible parent hidden until it is shown
    // explicitly.
    window.show();
    flag.setIsRealized(true);
    ASSERT_NE(gate->content(), nullptr);
    EXPECT_TRUE(gate->content()->isVisible()) << "not a turn later";
    EXPECT_EQ(gate->content()->size(), QSize(300, 200));
}

} // namespace
