/*
 * Drives the real settings window through its widgets and checks what reaches the settings, the
 * shortcut library and the history store. Many tests go both ways: a control must write its
 * setting, and a change made elsewhere must show in the control. Tests that depend on focus or
 * visibility show the window first, and several run the event loop after a tab change, because the
 * focus is cleared a moment later. The exclusion lists are filled with a delay, so their contents
 * are waited for and not read at once.
 */
#include "SettingsWindowFixture.h"

#include "Model/NotificationNames.h"
#include "Platform/Core/NotificationCenter.h"
#include "Panel/Columns/ClearConfirmation.h"
#include "Settings/AcknowledgementsView.h"
#include "Settings/AppearanceTab.h"
#include "Settings/CapturePauseCaption.h"
#include "Settings/ColorFormatRow.h"
#include "Settings/ColorsTab.h"
#include "Settings/ExcludedURLEditor.h"
#include "Settings/ExclusionList.h"
#include "Settings/ExclusionsTab.h"
#include "Settings/FormatDropDelegate.h"
#include "Settings/GeneralTab.h"
#include "Platform/Shell/SoftwareUpdater.h"
#include "Settings/HistoryTab.h"
#include "Settings/SettingsTextField.h"
#include "Settings/ShortcutRecorder.h"
#include "Settings/ShortcutsTab.h"
#include "support/ExpectLog.h"

#include "support/CapturedOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Looks through the whole widget tree below root and returns the first T whose text matches
// exactly, or null. The text is compared at the time of the call, so a button that changes its
// caption has to be looked up before the change.
template <typename T> T* findByText(QWidget* root, const QString& text)
{
    for (T* widget : root->findChildren<T*>())
        if (widget->text() == text)
            return widget;
    return nullptr;
}

class SettingsWindowTest : public SettingsWindowFixture { };

// Tab requests take effect during the post, so the index can be read right after it. The window
// has tabs 0 to 5: a request for 2 is followed, and one for 9 is ignored and leaves tab 2 in
// front.
TEST_F(SettingsWindowTest, OpensOnGeneralAtItsFixedSizeAndFollowsTabRequests)
{
    SettingsWindow& w = window();
    EXPECT_EQ(w.size(), SettingsWindow::frameSize);
    EXPECT_EQ(w.tabs()->currentIndex(), 0);
    QStringList titles;
    for (int i = 0; i < w.tabs()->count(); ++i)
        titles << w.tabs()->tabText(i);
    EXPECT_EQ(titles,
        (QStringList{QStringLiteral("General"), QStringLiteral("Appearance"), QStringLiteral("Colors"),
            QStringLiteral("History"), QStringLiteral("Shortcuts"), QStringLiteral("Exclusions")}));
    NotificationCenter::defaultCenter().post(NotificationName::settingsSelectTab, {{NotificationKey::tab, 2}});
    EXPECT_EQ(w.tabs()->currentIndex(), 2);
    NotificationCenter::defaultCenter().post(NotificationName::settingsSelectTab, {{NotificationKey::tab, 9}});
    EXPECT_EQ(w.tabs()->currentIndex(), 2);
}

TEST_F(SettingsWindowTest, TogglesWriteTheirSettingAndShowOutsideChanges)
{
    SettingsWindow& w = window();
    // Pairs each check box label with the getter and setter of its setting, so that one loop can
    // test them all.
    const struct {
        QString label;
        bool (AppSettings::*get)() const;
        void (AppSettings::*set)(bool);
    } toggles[] = {
        {QStringLiteral("Auto-detect programming languages"), &AppSettings::detectCode, &AppSettings::setDetectCode},
        {QStringLiteral("Remove tracking parameters"), &AppSettings::removeTrackingParameters,
            &AppSettings::setRemoveTrackingParameters},
        {QStringLiteral("Liquid Glass"), &AppSettings::useLiquidGlass, &AppSettings::setUseLiquidGlass},
        {QStringLiteral("Filter adult content"), &AppSettings::filterAdultContent, &AppSettings::setFilterAdultContent},
        {QStringLiteral("Password exclusion"), &AppSettings::filterPasswords, &AppSettings::setFilterPasswords},
        {QStringLiteral("API key exclusion"), &AppSettings::filterSecrets, &AppSettings::setFilterSecrets},
        {QStringLiteral("Clear keys from clipboard after 90 seconds"), &AppSettings::clearSecretsFromClipboard,
            &AppSettings::setClearSecretsFromClipboard},
    };
    // Starts from whatever the setting is, so no default is assumed. The click must flip it, and
    // the setter then puts it back, which also shows that the box follows. Putting it back matters
    // for later rows: with key exclusion left off, the last box would be disabled and click()
    // would do nothing.
    for (const auto& t : toggles) {
        QCheckBox* box = findByText<QCheckBox>(&w, t.label);
        ASSERT_TRUE(box) << t.label.toStdString();
        const bool before = (settings.*t.get)();
        EXPECT_EQ(box->isChecked(), before) << t.label.toStdString();
        box->click();
        EXPECT_EQ((settings.*t.get)(), !before) << t.label.toStdString();
        (settings.*t.set)(before);
        EXPECT_EQ(box->isChecked(), before) << t.label.toStdString();
    }
}

// Turning key detection off disables the dependent box without touching its value. The box stays
// checked while disabled, and the setting is still true when detection returns.
TEST_F(SettingsWindowTest, KeyClearingWaitsForKeyDetectionAndKeepsItsValue)
{
    SettingsWindow& w = window();
    QCheckBox* clear = findByText<QCheckBox>(&w, QStringLiteral("Clear keys from clipboard after 90 seconds"));
    ASSERT_TRUE(clear);
    settings.setFilterSecrets(false);
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_TRUE(clear->isChecked());
    settings.setFilterSecrets(true);
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_TRUE(settings.clearSecretsFromClipboard());
}

// A failed registration must leave both the setting and the box off. The second click depends on
// that: it asks for registration again only because the box went back to unchecked.
TEST_F(SettingsWindowTest, StartAtLoginSpringsBackWhenRegistrationFails)
{
    // The word after "to" is left open, so the message may name either direction of the change.
    ExpectLog expected(QStringLiteral("^Failed to \\w+ launch at login: "));
    SettingsWindow& w = window();
    QCheckBox* login = findByText<QCheckBox>(&w, QStringLiteral("Start at login"));
    ASSERT_TRUE(login);
    // With a text here the fake refuses the change; clearing it further down lets the next attempt
    // through.
    loginItem.failure = QStringLiteral("no autostart folder");
    login->click();
    EXPECT_FALSE(settings.launchAtLogin());
    EXPECT_FALSE(login->isChecked());
    loginItem.failure.clear();
    login->click();
    EXPECT_TRUE(settings.launchAtLogin());
    EXPECT_TRUE(login->isChecked());
}

TEST_F(SettingsWindowTest, AboutLinksOpenPagesAndUpdateButtonFollowsReadiness)
{
    SettingsWindow& w = window();
    findByText<QPushButton>(&w, QStringLiteral("Privacy Policy"))->click();
    findByText<QPushButton>(&w, QStringLiteral("Support"))->click();
    // The list keeps the order of the clicks, so this also shows that neither button opens the
    // other's page.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(GeneralTab::privacyPolicyAddress), QUrl(GeneralTab::supportAddress)}));
    QPushButton* update = findByText<QPushButton>(&w, QStringLiteral("Check for Updates..."));
    ASSERT_TRUE(update);
    // The same button changes its caption, so the pointer found above is used from here on; a
    // search for the old text would find nothing.
    settings.setIsUpdateReady(true);
    EXPECT_EQ(update->text(), QStringLiteral("Restart to Update"));
    update->click();
    EXPECT_EQ(updateChecks, 1);
    // Version and build number come from the fixture's services, "1.4" and "77".
    EXPECT_TRUE(findByText<QLabel>(&w, QStringLiteral("Stovary v1.4 (77)")));
}

TEST_F(SettingsWindowTest, UpdatesFooterSaysWhatTheUpdateCheckWillAnswer)
{
    // No feed set up: the footer says the same as "Check for Updates..." answers.
    SettingsWindow& w = window();
    EXPECT_TRUE(findByText<QLabel>(&w, SoftwareUpdater::notConfiguredText));
    EXPECT_FALSE(findByText<QLabel>(&w, GeneralTab::updatesFooter(true)));

    // A second window over the same settings, differing in just this one service. It shows that
    // the footer depends on the service and not on something stored.
    SettingsServices withFeed = services();
    withFeed.updatesConfigured = [] { return true; };
    SettingsWindow configured(std::move(withFeed));
    EXPECT_TRUE(findByText<QLabel>(&configured, GeneralTab::updatesFooter(true)));
    EXPECT_FALSE(findByText<QLabel>(&configured, SoftwareUpdater::notConfiguredText));
}

// The status is changed behind the settings' back, with nothing to announce it. Leaving the
// general tab and coming back is what makes it read the login item again, and both the setting and
// the box then agree with it.
TEST_F(SettingsWindowTest, GeneralTabRereadsTheLoginItemEachTimeItIsShown)
{
    SettingsWindow& w = window();
    w.show();
    QCheckBox* login = findByText<QCheckBox>(&w, QStringLiteral("Start at login"));
    EXPECT_FALSE(login->isChecked());
    w.tabs()->setCurrentIndex(SettingsViewState::history);
    // Registered meanwhile from outside (an autostart file written by hand).
    loginItem.currentStatus = LoginItem::Status::enabled;
    w.tabs()->setCurrentIndex(SettingsViewState::general);
    EXPECT_TRUE(settings.launchAtLogin());
    EXPECT_TRUE(login->isChecked());
}

// A licence text with no place to break a line must neither stretch the sheet nor be shortened.
// The addresses keep their line break, and the text can be selected with the mouse for copying.
TEST_F(SettingsWindowTest, AcknowledgementsSheetKeepsItsSizeAndClosesWithReturn)
{
    const QString longText(12000, u'x');
    AcknowledgementsView sheet({{QStringLiteral("Long"), QStringLiteral("https://a.example\nhttps://b.example"),
                                   QStringLiteral("Copyright A"), QStringLiteral("MIT License"), longText}},
        &window());
    EXPECT_EQ(sheet.size(), AcknowledgementsView::sheetSize);
    const QString shown = sheet.list()->toPlainText();
    EXPECT_TRUE(shown.contains(longText));
    EXPECT_TRUE(shown.contains(QStringLiteral("https://a.example\nhttps://b.example")));
    EXPECT_TRUE(sheet.list()->textInteractionFlags() & Qt::TextSelectableByMouse);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // Return has to close the sheet as accepted, not merely hide it, so the result is checked as
    // well.
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

// Three components share two licences. The text used by both First and Third must appear once, and
// the names must be readable before any long text starts.
TEST_F(SettingsWindowTest, AcknowledgementsListEveryComponentFirstAndEachLicenceTextOnce)
{
    // The two texts begin differently, so a search can tell them apart, and the 3000 dots give
    // each the bulk of a real licence.
    const QString mitText = QStringLiteral("Permission is hereby granted, free of charge") + QString(3000, u'.');
    const QString bsdText = QStringLiteral("Redistribution and use in source and binary forms") + QString(3000, u'.');
    AcknowledgementsView sheet({{QStringLiteral("First"), QStringLiteral("https://a.example"), QStringLiteral("Copyright A"),
                                    QStringLiteral("MIT License"), mitText},
                                   {QStringLiteral("Second"), QStringLiteral("https://b.example"),
                                       QStringLiteral("Copyright B"), QStringLiteral("BSD 3-Clause License"), bsdText},
                                   {QStringLiteral("Third"), QStringLiteral("https://c.example"),
                                       QStringLiteral("Copyright C"), QStringLiteral("MIT License"), mitText}},
        &window());
    const QString shown = sheet.list()->toPlainText();
    EXPECT_EQ(shown.count(mitText), 1);
    EXPECT_EQ(shown.count(bsdText), 1);
    // The position where the first of the two texts starts, whichever it is; the order of the
    // licences themselves is left open.
    const qsizetype firstText = std::min(shown.indexOf(mitText), shown.indexOf(bsdText));
    for (const char* part : {"First", "Second", "Third", "Copyright C"})
        EXPECT_LT(shown.indexOf(QString::fromLatin1(part)), firstText) << part;
}

// The slider and both combo boxes are tried in both directions. The window is shown on the
// appearance tab first, because the sample gets no preview key before it is on screen.
TEST_F(SettingsWindowTest, AppearanceControlsWriteTheirSettings)
{
    SettingsWindow& w = window();
    w.show();
    w.tabs()->setCurrentIndex(SettingsViewState::appearance);
    AppearanceTab* tab = w.appearanceTab();
    QSlider* slider = tab->findChild<QSlider*>();
    ASSERT_TRUE(slider);
    // The font size runs from 10 to 16. The test writes the upper end through the slider, then
    // sets 11 in the settings and expects the slider to move there.
    EXPECT_EQ(slider->minimum(), 10);
    EXPECT_EQ(slider->maximum(), 16);
    slider->setValue(16);
    EXPECT_EQ(settings.fontSize(), 16);
    settings.setFontSize(11);
    EXPECT_EQ(slider->value(), 11);

    const auto combos = tab->findChildren<QComboBox*>();
    ASSERT_EQ(combos.size(), 2);
    // findChildren returns the boxes in the order of the widget tree, themes before fonts. Another
    // combo box on this tab would shift these indexes, hence the check of the count.
    QComboBox* themes = combos[0];
    EXPECT_EQ(themes->count(), 30);
    EXPECT_EQ(themes->currentText(), QStringLiteral("GitHub"));
    themes->setCurrentIndex(themes->findText(QStringLiteral("Xcode")));
    // setCurrentIndex doesn't emit activated, the signal Qt keeps for a choice by the user, so the
    // test emits it to stand for that choice.
    emit themes->activated(themes->currentIndex());
    EXPECT_EQ(settings.codeTheme(), QStringLiteral("Xcode"));
    settings.setCodeTheme(QStringLiteral("Solarized"));
    EXPECT_EQ(themes->currentText(), QStringLiteral("Solarized"));
    // Without a highlighter the sample stays plain, three lines.
    EXPECT_EQ(tab->sampleView()->toPlainText(), AppearanceTab::codeSample);
    EXPECT_EQ(tab->currentPreviewKey(), QStringLiteral("Solarized-light"));

    QComboBox* fonts = combos[1];
    EXPECT_EQ(fonts->itemText(0), QStringLiteral("System monospaced"));
    // A stored family the system lacks is shown with a note instead of being replaced, so the
    // user's choice isn't lost.
    settings.setCodeFontFamily(QStringLiteral("No Such Font Family"));
    EXPECT_EQ(fonts->currentText(), QStringLiteral("No Such Font Family (not installed)"));
    // Row 0 is the system font and is stored as an empty family name.
    emit fonts->activated(0);
    EXPECT_EQ(settings.codeFontFamily(), QString());
}

// The preview key joins the theme and the appearance, so "GitHub-light" turning into "GitHub-dark"
// shows that the sample was done again for the new colours. Going back to light must work as well.
TEST_F(SettingsWindowTest, SwitchingToDarkHighlightsTheSampleWithTheDarkColours)
{
    SettingsWindow& w = window();
    AppearanceTab* tab = w.appearanceTab();
    // Nothing is highlighted before the sample is on screen.
    EXPECT_EQ(tab->currentPreviewKey(), QString());
    w.show();
    w.tabs()->setCurrentIndex(SettingsViewState::appearance);
    EXPECT_EQ(tab->currentPreviewKey(), QStringLiteral("GitHub-light"));
    // The palette belongs to the whole application. It is kept here and set again below, or later
    // tests would run in dark.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    // Changing the window colour and its text colour is enough for the tab to count as dark; the
    // rest of the palette stays light.
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    // Gives the change of palette a round of the event loop to reach the tab before the key is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->currentPreviewKey(), QStringLiteral("GitHub-dark"));
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->currentPreviewKey(), QStringLiteral("GitHub-light"));
}

// Covers the three ways a row can change: its switch, a setting changed elsewhere and a drag. Rows
// and stored order must agree after each drag.
TEST_F(SettingsWindowTest, ColorRowsFollowTheOrderSwitchAndDrag)
{
    SettingsWindow& w = window();
    ColorsTab* tab = w.colorsTab();
    EXPECT_EQ(tab->rowOrder(), AppSettings::colorFormatNames());
    ColorFormatRow* hex = tab->row(QStringLiteral("hex"));
    hex->enableSwitch()->click();
    // The setting lists the formats that are switched off, so switching hex off adds it and
    // switching it on again empties the list.
    EXPECT_TRUE(settings.disabledColorFormats().contains(QStringLiteral("hex")));
    hex->enableSwitch()->click();
    EXPECT_TRUE(settings.disabledColorFormats().isEmpty());
    settings.toggleColorFormat(QStringLiteral("rgb"));
    EXPECT_FALSE(tab->row(QStringLiteral("rgb"))->enableSwitch()->isChecked());

    // A drag of hex over hsl, then of uiColor over hex.
    w.state().setDraggedFormat(QStringLiteral("hex"));
    // The row being dragged is drawn at half opacity while the others stay at full.
    EXPECT_EQ(hex->opacity(), 0.5);
    EXPECT_EQ(tab->row(QStringLiteral("rgb"))->opacity(), 1.0);
    FormatDropDelegate overHsl(QStringLiteral("hsl"), settings, w.state());
    ASSERT_TRUE(overHsl.validateDrop());
    // The order changes as soon as the drag enters a row. performDrop just ends the drag by
    // clearing the dragged format, which brings hex back to full opacity.
    overHsl.dropEntered();
    EXPECT_TRUE(overHsl.performDrop());
    EXPECT_FALSE(w.state().draggedFormat());
    EXPECT_EQ(hex->opacity(), 1.0);
    w.state().setDraggedFormat(QStringLiteral("uiColor"));
    // No performDrop follows here, and the new order is stored all the same. Read with the first
    // drag, the expected list shows that direction counts: hex came from above hsl and ends up
    // below it, while uiColor came from below hex and ends up above it.
    FormatDropDelegate(QStringLiteral("hex"), settings, w.state()).dropEntered();
    const QStringList expected{QStringLiteral("rgb"), QStringLiteral("hsl"), QStringLiteral("uiColor"),
        QStringLiteral("hex"), QStringLiteral("hwb"), QStringLiteral("lab"), QStringLiteral("lch"), QStringLiteral("oklab"),
        QStringLiteral("oklch"), QStringLiteral("swiftUI"), QStringLiteral("nsColor")};
    EXPECT_EQ(settings.colorFormatOrder(), expected);
    EXPECT_EQ(tab->rowOrder(), expected);
    // With no row dragged (text from elsewhere) nothing is accepted.
    w.state().setDraggedFormat(std::nullopt);
    FormatDropDelegate stray(QStringLiteral("lab"), settings, w.state());
    EXPECT_FALSE(stray.validateDrop());
    // Entering a row without a valid drag must also leave the order alone, whether or not
    // validateDrop was asked first.
    stray.dropEntered();
    EXPECT_EQ(settings.colorFormatOrder(), expected);
}

// Return and a click on the stepper each end the editing, and both must commit the typed number,
// brought into the allowed range. The window has to be exposed, since the test works with real
// keyboard focus.
TEST_F(SettingsWindowTest, HistoryLimitFieldCommitsOnEveryEndOfEditing)
{
    SettingsWindow& w = window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.tabs()->setCurrentIndex(SettingsViewState::history);
    // The focus is cleared once after a tab change. Letting that happen now keeps it from taking
    // the focus away from the field after the clicks below.
    QCoreApplication::processEvents();
    HistoryLimitTextField* field = w.historyTab()->limitField();
    EXPECT_EQ(field->text(), QStringLiteral("50"));
    EXPECT_FALSE(field->hasFocus());
    // The rows build on each other. 30 is too low and gives 50, 999 is cut to 200, 120 is taken as
    // typed, and an empty field goes back to the 120 stored by the row before it.
    const struct {
        QString typed;
        qint64 stored;
    } cases[] = {{QStringLiteral("30"), 50}, {QStringLiteral("999"), 200}, {QStringLiteral("120"), 120}, {QString(), 120}};
    for (const auto& c : cases) {
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->hasFocus());
        EXPECT_TRUE(field->isMonitoring());
        // Selecting everything and deleting it makes the last case a truly empty field, as typing
        // an empty text wouldn't replace the selection.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_FALSE(field->isMonitoring());
        EXPECT_EQ(settings.historyLimit(), c.stored) << c.typed.toStdString();
        // The field must show the number that was stored, not the one typed: after 999 it reads
        // 200.
        EXPECT_EQ(field->text(), QString::number(c.stored));
    }
    // Letters never reach the field.
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("1a2b3"));
    EXPECT_EQ(field->text(), QStringLiteral("123"));
    // A click on the stepper ends the editing first: the typed 123 is
    // committed before the step applies.
    QToolButton* up = nullptr;
    // The stepper buttons carry no text to search for, so the upper one is found by its arrow.
    for (QToolButton* button : w.historyTab()->findChildren<QToolButton*>())
        if (button->arrowType() == Qt::UpArrow)
            up = button;
    ASSERT_TRUE(up);
    QTest::mouseClick(up, Qt::LeftButton);
    // 123 is committed first and the step adds 10, giving 133. Had the step been applied to the
    // stored 120, the result would be 130.
    EXPECT_EQ(settings.historyLimit(), 133);
    EXPECT_EQ(field->text(), QStringLiteral("133"));
    settings.setHistoryLimit(70);
    EXPECT_EQ(field->text(), QStringLiteral("70"));
}

// The rows are checked by text and order because the choice is made by row index: row 3 is
// "Never". The signal is emitted by hand, as a user's choice would do, and a value set elsewhere
// must select its row.
TEST_F(SettingsWindowTest, RetentionPickerWritesAndFollows)
{
    SettingsWindow& w = window();
    QComboBox* retention = w.historyTab()->findChild<QComboBox*>();
    ASSERT_TRUE(retention);
    EXPECT_EQ(retention->currentText(), QStringLiteral("8 hours"));
    QStringList rows;
    for (int i = 0; i < retention->count(); ++i)
        rows << retention->itemText(i);
    EXPECT_EQ(rows,
        (QStringList{
            QStringLiteral("30 minutes"), QStringLiteral("8 hours"), QStringLiteral("7 days"), QStringLiteral("Never")}));
    emit retention->activated(3);
    EXPECT_EQ(settings.historyRetention(), AppSettings::HistoryRetention::never);
    settings.setHistoryRetention(AppSettings::HistoryRetention::sevenDays);
    EXPECT_EQ(retention->currentText(), QStringLiteral("7 days"));
}

// Refusing the question leaves all three items and runs no follow-up. Accepting it deletes the two
// unpinned ones, keeps the pinned one and runs the follow-up once.
TEST_F(SettingsWindowTest, ClearingDeletesUnpinnedItemsOnlyAfterConfirmation)
{
    SettingsWindow& w = window();
    HistoryTab* tab = w.historyTab();
    EXPECT_FALSE(tab->clearButton()->isEnabled());
    addItem(QStringLiteral("keep me"), true);
    addItem(QStringLiteral("drop me"), false);
    addItem(QStringLiteral("drop me too"), false);
    // The history tab isn't on screen here, so it is told to count again before the button is
    // checked.
    tab->refreshItemCount();
    ASSERT_TRUE(tab->clearButton()->isEnabled());

    // Sets the answer to the coming confirmation in advance, so no dialog waits for a user.
    ClearConfirmation::setNextAnswer(false);
    tab->clearButton()->click();
    EXPECT_EQ(storedItems(), 3);
    EXPECT_EQ(followUps, 0);

    ClearConfirmation::setNextAnswer(true);
    tab->clearButton()->click();
    EXPECT_EQ(storedItems(), 1);
    EXPECT_EQ(followUps, 1);
    // Only pins left: still enabled, and clearing deletes nothing more.
    EXPECT_TRUE(tab->clearButton()->isEnabled());
    EXPECT_TRUE(tab->clearHistory());
    EXPECT_EQ(storedItems(), 1);
}

// While the tab is visible, the button must follow each save to the store, whichever context made
// it. No refreshItemCount is called here; the change has to arrive by itself.
TEST_F(SettingsWindowTest, ClearButtonFollowsTheStoreWhileTheTabIsShown)
{
    SettingsWindow& w = window();
    w.show();
    w.tabs()->setCurrentIndex(SettingsViewState::history);
    HistoryTab* tab = w.historyTab();
    ASSERT_TRUE(tab->isVisible());
    EXPECT_FALSE(tab->clearButton()->isEnabled());
    // A copy saved meanwhile, as the capture does: no tab change needed.
    const auto item = addItem(QStringLiteral("copied while shown"), false);
    EXPECT_TRUE(tab->clearButton()->isEnabled());
    store->mainContext().remove(item);
    ASSERT_TRUE(store->mainContext().save());
    EXPECT_FALSE(tab->clearButton()->isEnabled());
    // Deleted through a context of its own, as the panel's deletions on the database actor are.
    addItem(QStringLiteral("deleted elsewhere"), false);
    ASSERT_TRUE(tab->clearButton()->isEnabled());
    // A second context on the same store. Its save doesn't pass through the main context, yet the
    // tab must notice it.
    ModelContext background(store);
    const auto items = background.fetch<ClipboardItem>();
    // The first item was removed and saved above, so the second must be the sole one this context
    // finds.
    ASSERT_TRUE(items && items->size() == 1);
    background.remove(items->front());
    ASSERT_TRUE(background.save());
    EXPECT_FALSE(tab->clearButton()->isEnabled());
}

// A clear that fails while saving must return false, be reported once and leave the item in the
// store, so that the user isn't told the history is gone when it isn't.
TEST_F(SettingsWindowTest, AClearThatCannotBeSavedIsReportedNotTakenForCleared)
{
    SettingsWindow& w = window();
    HistoryTab* tab = w.historyTab();
    addItem(QStringLiteral("drop me"), false);
    QStringList reported;
    tab->setReportFailure([&](const QString& error) { reported << error; });
    // Another connection holds the write lock of the shared in-memory store.
    sqlite3* rival = store->openConnection(nullptr);
    ASSERT_TRUE(rival);
    // The exclusive transaction stays open during clearHistory, so the deletion can't be written.
    // It is opened after the item was saved, since that save needs the lock too.
    ASSERT_EQ(sqlite3_exec(rival, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Starts as true, so the false checked below can come only from the call.
    bool cleared = true;
    QStringList lines;
    {
        // The log line goes to standard output, which is captured just for this block. The lines
        // are read before the capture object is destroyed.
        CapturedOutput output(STDOUT_FILENO);
        cleared = tab->clearHistory();
        lines = output.lines();
    }
    EXPECT_FALSE(cleared);
    EXPECT_EQ(reported.size(), 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[Settings] Clearing the history failed")));
    // The lock is released before counting, or the read could be refused as well. The count goes
    // through a new context, so it tells what the store holds and not what the main context
    // remembers.
    sqlite3_exec(rival, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(rival);
    EXPECT_EQ(ModelContext(store).count<ClipboardItem>(), 1);
}

// A combination that is accepted takes effect at once: the new keys are grabbed and the old ones
// let go. One that is refused changes nothing and gives a message.
TEST_F(SettingsWindowTest, RecorderTakesAFreeCombinationLiveAndRefusesOthers)
{
    SettingsWindow& w = window();
    ShortcutRecorder* recorder = w.shortcutsTab()->recorder();
    EXPECT_EQ(recorder->text(), ShortcutRecorder::displayText(defaultShortcut));
    QStringList messages;
    // Collects the recorder's messages so that the loop below can count them for each refusal.
    QObject::connect(recorder, &ShortcutRecorder::messageChanged, [&](const QString& m) { messages << m; });

    const QKeyCombination ctrlAltK(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K);
    recorder->click();
    EXPECT_TRUE(recorder->isRecording());
    QTest::keyClick(recorder, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(shortcuts.shortcut(panelShortcut), ctrlAltK);
    // Both sides are checked, as a recorder that grabbed the new keys without releasing the old
    // would leave two combinations opening the panel.
    EXPECT_TRUE(grabber.holds(ctrlAltK));
    EXPECT_FALSE(grabber.holds(defaultShortcut));
    EXPECT_EQ(recorder->text(), ShortcutRecorder::displayText(ctrlAltK));

    const QKeyCombination taken(Qt::ControlModifier | Qt::AltModifier, Qt::Key_T);
    // Makes the fake behave as if another program already held Ctrl+Alt+T.
    grabber.taken.insert(taken.toCombined());
    // One combination held elsewhere, then three that are refused although nobody holds them:
    // Ctrl+V, Shift+A and A alone. After each one, Ctrl+Alt+K must still be both stored and
    // grabbed.
    for (const QKeyCombination refused : {taken, QKeyCombination(Qt::ControlModifier, Qt::Key_V),
             QKeyCombination(Qt::ShiftModifier, Qt::Key_A), QKeyCombination(Qt::NoModifier, Qt::Key_A)}) {
        messages.clear();
        EXPECT_FALSE(recorder->record(refused));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_FALSE(messages[0].isEmpty());
        EXPECT_EQ(shortcuts.shortcut(panelShortcut), ctrlAltK);
        EXPECT_TRUE(grabber.holds(ctrlAltK));
    }
    // A function key is accepted without a modifier, unlike the plain letter above.
    EXPECT_TRUE(recorder->record(QKeyCombination(Qt::NoModifier, Qt::Key_F9)));

    // Escape cancels a recording and keeps the shortcut.
    recorder->click();
    // Escape is taken as the end of the recording and not as a key to record, so F9 stays.
    QTest::keyClick(recorder, Qt::Key_Escape);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(shortcuts.shortcut(panelShortcut), QKeyCombination(Qt::NoModifier, Qt::Key_F9));
}

// During a recording either key removes the shortcut instead of being recorded: the stored value
// becomes empty, the grab is released and the recorder shows its title for no shortcut.
TEST_F(SettingsWindowTest, BackspaceOrDeleteWhileRecordingRemovesTheShortcut)
{
    SettingsWindow& w = window();
    ShortcutRecorder* recorder = w.shortcutsTab()->recorder();
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        // The previous round removed the shortcut, so it is set again and its grab checked;
        // otherwise the second key would have nothing to remove.
        shortcuts.setShortcut(panelShortcut, defaultShortcut);
        ASSERT_TRUE(grabber.holds(defaultShortcut));
        recorder->click();
        QTest::keyClick(recorder, key);
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(shortcuts.shortcut(panelShortcut), std::nullopt);
        EXPECT_FALSE(grabber.holds(defaultShortcut));
        EXPECT_EQ(recorder->text(), ShortcutRecorder::noShortcutTitle);
    }
    // Not recording, the keys do nothing to the shortcut.
    shortcuts.setShortcut(panelShortcut, defaultShortcut);
    QTest::keyClick(recorder, Qt::Key_Backspace);
    EXPECT_EQ(shortcuts.shortcut(panelShortcut), defaultShortcut);
}

// The permission row and its polling depend on two things, the permission and whether the
// shortcuts tab is on screen. The activation mode decides which hint and which controls are shown.
TEST_F(SettingsWindowTest, ActivationRowsAndPermissionPollFollowTheState)
{
    // Set before the window is built, so the tab starts out without the permission.
    trusted = false;
    SettingsWindow& w = window();
    ShortcutsTab* tab = w.shortcutsTab();
    QPushButton* allow = findByText<QPushButton>(tab, QStringLiteral("Allow"));
    ASSERT_TRUE(allow);
    settings.setActivationMode(AppSettings::ActivationMode::shortcut);
    w.show();
    w.tabs()->setCurrentIndex(SettingsViewState::shortcuts);
    // isHidden asks whether the button itself was hidden, whatever tab is in front, while
    // isVisible would also be false for a widget on a covered tab.
    EXPECT_FALSE(allow->isHidden());
    EXPECT_TRUE(tab->isPolling());
    // Does one step of the poll by hand instead of waiting for its timer. Still without the
    // permission, it must leave the polling on.
    tab->watchAccessibilityTrust();
    EXPECT_TRUE(tab->isPolling());
    trusted = true;
    // The same step after the permission was granted: it has to stop the polling and hide the
    // button together.
    tab->watchAccessibilityTrust();
    EXPECT_FALSE(tab->isPolling());
    EXPECT_TRUE(allow->isHidden());
    EXPECT_TRUE(findByText<QLabel>(tab, QStringLiteral("Click to record a new shortcut.")));

    findByText<QPushButton>(tab, QStringLiteral("Double tap"))->click();
    EXPECT_EQ(settings.activationMode(), AppSettings::ActivationMode::doubleTap);
    // Either the recorder itself is hidden or something above it is; both mean that the user can't
    // see it in this mode.
    EXPECT_TRUE(tab->recorder()->isHidden() || !tab->recorder()->isVisible());
    EXPECT_TRUE(findByText<QLabel>(tab, QStringLiteral("Tap this key twice quickly to open Stovary.")));
    w.tabs()->setCurrentIndex(SettingsViewState::general);
    EXPECT_FALSE(tab->isPolling());
}

// Both controls must follow changes that didn't come from them, for the modifier through the
// settings and for the shortcut through the shortcut library.
TEST_F(SettingsWindowTest, ModifierPickerAndRecorderShowOutsideChanges)
{
    SettingsWindow& w = window();
    ShortcutsTab* tab = w.shortcutsTab();
    QComboBox* modifier = tab->findChild<QComboBox*>();
    ASSERT_TRUE(modifier);
    QStringList rows;
    for (int i = 0; i < modifier->count(); ++i)
        rows << modifier->itemText(i);
    EXPECT_EQ(rows,
        (QStringList{QStringLiteral("Alt"), QStringLiteral("Ctrl"), QStringLiteral("Super"), QStringLiteral("Shift")}));
    // Row 3 is Shift. The index is turned into a stored modifier, so the order of the rows checked
    // above is part of the rule.
    emit modifier->activated(3);
    EXPECT_EQ(settings.doubleTapModifier(), AppSettings::DoubleTapModifier::shift);
    settings.setDoubleTapModifier(AppSettings::DoubleTapModifier::command);
    // The value named command appears as Ctrl in the list.
    EXPECT_EQ(modifier->currentText(), QStringLiteral("Ctrl"));

    const QKeyCombination f8(Qt::NoModifier, Qt::Key_F8);
    shortcuts.setShortcut(panelShortcut, f8);
    EXPECT_EQ(tab->recorder()->text(), ShortcutRecorder::displayText(f8));
    // An empty value means that no shortcut is set, and the recorder shows its own title for that
    // instead of an empty text.
    shortcuts.setShortcut(panelShortcut, std::nullopt);
    EXPECT_EQ(tab->recorder()->text(), ShortcutRecorder::noShortcutTitle);
}

// The switch knows just on and off, but a pause can have an end or none. Switching it on stores
// the distant future, which is captioned as lasting until resumed; switching it off clears the
// time.
TEST_F(SettingsWindowTest, PauseToggleAndCaptionFollowThePause)
{
    SettingsWindow& w = window();
    ExclusionsTab* tab = w.exclusionsTab();
    EXPECT_FALSE(tab->pauseToggle()->isChecked());
    tab->pauseToggle()->click();
    EXPECT_EQ(settings.captureResumesAt(), AppSettings::distantFuture());
    EXPECT_EQ(tab->pauseCaptionText(), CapturePauseCaption::untilResumedText);
    tab->pauseToggle()->click();
    EXPECT_FALSE(settings.captureResumesAt());
    settings.pauseCapture(std::chrono::minutes(15));
    EXPECT_TRUE(tab->pauseToggle()->isChecked());
    // The caption of a timed pause has a part that depends on the time, so just its fixed ending
    // is compared.
    EXPECT_TRUE(tab->pauseCaptionText().endsWith(CapturePauseCaption::timedSuffix));
    settings.resumeCapture();
    EXPECT_FALSE(tab->pauseToggle()->isChecked());
}

// Follows a pattern from typing through storing to the list and its removal. The stored text is
// checked at once, but the shown list is waited for, as it is filled with a delay.
TEST_F(SettingsWindowTest, ExcludedURLsAddNormaliseShowAndRemove)
{
    SettingsWindow& w = window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.tabs()->setCurrentIndex(SettingsViewState::exclusions);
    // The focus is cleared once after a tab change.
    QCoreApplication::processEvents();
    ExclusionsTab* tab = w.exclusionsTab();
    ExclusionTextField* field = tab->urlField();
    EXPECT_FALSE(tab->addURLButton()->isEnabled());
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    // Spaces alone count as empty input, so the button must stay disabled.
    QTest::keyClicks(field, QStringLiteral("   "));
    EXPECT_FALSE(tab->addURLButton()->isEnabled());
    field->clear();
    QTest::keyClicks(field, QStringLiteral("https://Bank.example.com/"));
    QTest::keyClick(field, Qt::Key_Return);
    // The focus stays in the field after an accepted entry, so the next address can be typed
    // straight away.
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(settings.excludedURLPatternList(), QStringList{QStringLiteral("Bank.example.com")});
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->shownPatterns() == QStringList{QStringLiteral("Bank.example.com")}; }));

    QTest::keyClicks(field, QStringLiteral("two words"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(w.state().exclusionError(), ExcludedURLEditor::invalidMessage);
    // A refused entry stays in the field for correction, unlike an accepted one, which empties it.
    // The first edit afterwards takes the error message away.
    EXPECT_EQ(field->text(), QStringLiteral("two words"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(w.state().exclusionError());

    settings.setExcludedURLPatterns(QStringLiteral("a.example\nBank.example.com"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return tab->shownPatterns() == QStringList{QStringLiteral("a.example"), QStringLiteral("Bank.example.com")};
    }));
    // The row's remove symbol removes its pattern.
    ExclusionList* list = tab->patternList();
    // The symbol is painted by the list and is no widget of its own, so the click goes to the
    // viewport at the centre of its rectangle in row 0. That row holds "a.example", which leaves
    // the other pattern stored.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->removeSymbolRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(settings.excludedURLPatterns(), QStringLiteral("Bank.example.com"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->shownPatterns() == QStringList{QStringLiteral("Bank.example.com")}; }));
}

// A stored list of any length (here 10 MB of patterns) neither holds the
// window nor stretches the tab: the list is split off the GUI thread, and
// its view lays out only what is in sight, at most twenty rows high.
TEST_F(SettingsWindowTest, AHugeExclusionListIsLoadedOffTheWindowAndKeptShort)
{
    QStringList patterns;
    // Stops at 250,000 patterns, where 250,000 × 40 reaches ten million. Each is 45 characters
    // long, as the number is padded to six digits, so the joined text is somewhat longer than
    // that.
    for (int i = 0; patterns.size() * 40 < 10'000'000; ++i)
        patterns << QStringLiteral("host-%1.very-long-domain-name.example.com").arg(i, 6, 10, QLatin1Char('0'));
    settings.setExcludedURLPatterns(patterns.join(QLatin1Char('\n')));
    QStringList apps;
    for (int i = 0; i < 50'000; ++i)
        apps << QStringLiteral("org.example.App%1").arg(i);
    settings.setExcludedAppBundleIDs(apps);
    SettingsWindow& w = window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.tabs()->setCurrentIndex(SettingsViewState::exclusions);
    ExclusionsTab* tab = w.exclusionsTab();
    // Waits up to 30 seconds for each list, well above the default of qWaitFor. Comparing sizes
    // keeps each round cheap with this many rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->shownPatterns().size() == patterns.size(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->shownApps().size() == apps.size(); }, 30000));
    EXPECT_EQ(tab->shownPatterns().first(), patterns.first());
    EXPECT_EQ(tab->shownApps().last(), apps.last());
    const int row = tab->patternList()->sizeHintForRow(0);
    // The bound is the allowed number of rows at the height of one row, plus the frame above and
    // below. The length of the list plays no part in it.
    EXPECT_LE(tab->patternList()->height(), ExclusionList::visibleRows * row + 2 * tab->patternList()->frameWidth());
    EXPECT_LE(tab->appList()->height(), ExclusionList::visibleRows * tab->appList()->sizeHintForRow(0) + 2);
    // The whole tab still fits in a widget: nothing is cut off.
    EXPECT_LT(tab->widget()->sizeHint().height(), 5000);
}

// A picked app is added once, whether it comes twice in the same choice or again in a later one.
TEST_F(SettingsWindowTest, ExcludedAppsAddOnceAndRemove)
{
    SettingsWindow& w = window();
    ExclusionsTab* tab = w.exclusionsTab();
    // Takes the place of the app chooser, so that no dialog opens. It names the editor twice on
    // purpose.
    tab->setPickApps([] {
        return QStringList{
            QStringLiteral("org.example.Editor"), QStringLiteral("org.example.Editor"), QStringLiteral("firefox")};
    });
    findByText<QPushButton>(tab, QStringLiteral("Add App…"))->click();
    EXPECT_EQ(
        settings.excludedAppBundleIDs(), (QStringList{QStringLiteral("org.example.Editor"), QStringLiteral("firefox")}));
    // The second click returns the same three ids, all of them stored by now, so the list keeps
    // its two entries.
    findByText<QPushButton>(tab, QStringLiteral("Add App…"))->click();
    EXPECT_EQ(settings.excludedAppBundleIDs().size(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->shownApps() == settings.excludedAppBundleIDs(); }));
    // Not installed: the id stands for the name.
    EXPECT_EQ(ExclusionsTab::excludedAppName(QStringLiteral("org.example.Editor")), QStringLiteral("org.example.Editor"));
    tab->removeExcludedApp(QStringLiteral("firefox"));
    EXPECT_EQ(settings.excludedAppBundleIDs(), QStringList{QStringLiteral("org.example.Editor")});
}

// Tells clicks inside the field, which leave the editing alone, from clicks elsewhere, which end
// it. The typed "half" stays in the field, as losing the focus neither adds nor clears it.
TEST_F(SettingsWindowTest, ClickOutsideAFieldEndsItsEditing)
{
    SettingsWindow& w = window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.tabs()->setCurrentIndex(SettingsViewState::exclusions);
    QCoreApplication::processEvents();
    ExclusionTextField* field = w.exclusionsTab()->urlField();
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("half"));
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus());
    // The right button is enough to end the editing, and it doesn't switch the pause on, as a
    // check box reacts to the left one.
    QTest::mouseClick(w.exclusionsTab()->pauseToggle(), Qt::RightButton);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(field->isMonitoring());
    EXPECT_EQ(field->text(), QStringLiteral("half"));

    // A tab change ends the editing once the new tab is in place.
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    NotificationCenter::defaultCenter().post(NotificationName::settingsSelectTab, {{NotificationKey::tab, 1}});
    // The focus is cleared in the event round after the tab change and not during the post itself.
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
}

} // namespace

TEST_F(SettingsWindowTest, DragImageOfAFormatRowIsOpaqueWithoutACompositor)
{
    // Compares the alpha of each pixel in a format that has an alpha channel. A null image has no
    // pixels for the loops to refuse, so it is turned down separately at the end.
    const auto opaqueEverywhere = [](const QPixmap& pixmap) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 255)
                    return false;
        return !image.isNull();
    };
    SettingsWindow& w = window();
    w.show();
    w.tabs()->setCurrentIndex(SettingsViewState::colors);
    ColorFormatRow* row = w.colorsTab()->row(QStringLiteral("hex"));
    ASSERT_TRUE(row);
    // Taken while the row is the one dragged, and so drawn dimmed.
    w.state().setDraggedFormat(QStringLiteral("hex"));
    // Confirms that the row really is dimmed, or the next check would pass without testing the
    // hard case: the picture must have alpha 255 throughout even though the row is drawn at half
    // opacity.
    ASSERT_EQ(row->opacity(), 0.5);
    EXPECT_TRUE(opaqueEverywhere(row->dragImage()));
    w.state().setDraggedFormat(std::nullopt);
}

// Compares each label's width with the width its text takes in the label's own font, so a column
// too narrow for the longest key text fails with that text in the message.
TEST_F(SettingsWindowTest, ReferenceListShowsEveryKeysTextWhole)
{
    SettingsWindow& w = window();
    for (const ShortcutsTab::Reference& reference : ShortcutsTab::panelShortcuts()) {
        QLabel* keys = findByText<QLabel>(w.shortcutsTab(), reference.keys);
        ASSERT_TRUE(keys) << reference.keys.toStdString();
        EXPECT_GE(keys->width(), keys->fontMetrics().horizontalAdvance(reference.keys)) << reference.keys.toStdString();
    }
}
