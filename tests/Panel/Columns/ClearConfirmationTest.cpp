/*
 * Checks the wording, the placement and the answers of the alert that asks before clipboard items
 * are cleared. Titles and positions come from static functions and are compared directly. For the
 * answers, confirm blocks until the alert closes, so each test first queues a timer that acts on
 * the alert from inside that wait.
 */
#include "Model/NotificationNames.h"
#include "Panel/Columns/ClearConfirmation.h"
#include "Platform/Core/NotificationCenter.h"
#include "support/ExpectLog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

TEST(ClearConfirmation, TitlesNameWhatIsCleared)
{
    EXPECT_EQ(ClearConfirmation::title(true, QStringLiteral("Code")), QStringLiteral("Clear Clipboard History?"));
    // Without a name the title stays general, and the name History gives the same title as
    // clearing everything.
    EXPECT_EQ(ClearConfirmation::title(false, std::nullopt), QStringLiteral("Clear Column?"));
    EXPECT_EQ(ClearConfirmation::title(false, QStringLiteral("History")), QStringLiteral("Clear Clipboard History?"));
    EXPECT_EQ(ClearConfirmation::title(false, QStringLiteral("Code")), QStringLiteral("Clear Code Column?"));
}

TEST(ClearConfirmation, TheAlertSitsAboveTheMiddleAndNeverBelowTheWindow)
{
    // A window 800 tall whose bottom edge is 100 above the screen's bottom (1080).
    const QRect window(0, 180, 600, 800);
    // The middle of the window is y 580; half the alert's height and a lift of 20 bring its top to
    // 460.
    EXPECT_EQ(ClearConfirmation::placement(window, QSize(300, 200)), QPoint(150, 180 + 400 - 100 - 20));
    // A window shorter than the alert keeps the alert's bottom at its own.
    const QRect small(0, 500, 600, 150);
    // The usual rule would give 575 - 100 - 20 = 455 and a bottom edge at 655, past the window's
    // 650, so the top moves up to 450.
    EXPECT_EQ(ClearConfirmation::placement(small, QSize(300, 200)).y(), 500 + 150 - 200);
}

namespace {

QMessageBox* runningAlert()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

TEST(ClearConfirmation, ClearConfirmsAndCancelOrEscapeRefuse)
{
    ClearConfirmation confirmation;
    for (const auto& [button, expected] :
        {std::pair{QStringLiteral("Clear"), true}, {QStringLiteral("Cancel"), false}, {QStringLiteral("Escape"), false}}) {
        SCOPED_TRACE(button.toStdString());
        // Queued before confirm is called, because nothing after that call runs until the alert
        // has closed.
        QTimer::singleShot(0, [&, button = button] {
            QMessageBox* box = runningAlert();
            ASSERT_TRUE(box);
            EXPECT_EQ(box->informativeText(), ClearConfirmation::informativeText());
            if (button == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            // For Escape no button text matches, so the key press alone has to give the refusal.
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == button)
                    b->click();
            }
        });
        const ExpectLog offscreen(QStringLiteral("This plugin does not support"));
        EXPECT_EQ(confirmation.confirm(nullptr, false, QStringLiteral("Text")), expected);
    }
}

TEST(ClearConfirmation, HidingThePanelRefusesOurAlertAndLeavesOtherDialogsOpen)
{
    ClearConfirmation confirmation;
    QDialog unrelated;
    unrelated.show();
    // The notification arrives while the alert is open, as when the panel is hidden under it.
    QTimer::singleShot(0, [] { NotificationCenter::defaultCenter().post(NotificationName::panelDidHide); });
    const ExpectLog offscreen(QStringLiteral("This plugin does not support"));
    EXPECT_FALSE(confirmation.confirm(nullptr, true, std::nullopt));
    EXPECT_TRUE(unrelated.isVisible()) << "only our own alert is closed";
    EXPECT_FALSE(confirmation.isRunning());
}
