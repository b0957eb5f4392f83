#include "Settings/Acknowledgements.h"
#include "Settings/CapturePauseCaption.h"
#include "Settings/ExcludedURLEditor.h"
#include "Settings/FontFamilyLists.h"
#include "Settings/FormatDropDelegate.h"
#include "Settings/GeneralTab.h"
#include "Settings/HistoryLimitRule.h"
#include "Settings/KeyboardSettingsLink.h"
#include "Settings/SettingsViewState.h"
#include "Settings/ShortcutsFooter.h"

#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(HistoryLimitRuleTest, FieldKeepsTheFirstThreeNumericCharacters)
{
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {QStringLiteral("12a3"), QStringLiteral("123")},
        {QStringLiteral("4567"), QStringLiteral("456")},
        {QStringLiteral("2005"), QStringLiteral("200")},
        {QStringLiteral("5200"), QStringLiteral("520")},
        {QStringLiteral("abc"), QString()},
        // Other scripts' digits and fractions pass; parsing decides later.
        {QStringLiteral("１２"), QStringLiteral("１２")},
        {QStringLiteral("٣"), QStringLiteral("٣")},
        {QStringLiteral("½x"), QStringLiteral("½")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistoryLimitRule::filterFieldText(c.typed), c.kept) << c.typed.toStdString();
}

TEST(HistoryLimitRuleTest, CommitClampsParsedNumbersAndKeepsTheLimitOtherwise)
{
    const struct {
        QString typed;
        qint64 stored;
    } cases[] = {
        {QStringLiteral("30"), 50},
        {QStringLiteral("999"), 200},
        {QStringLiteral("120"), 120},
        {QStringLiteral("+150"), 150},
        {QStringLiteral("-5"), 50},
        {QStringLiteral(""), 80},
        {QStringLiteral("１２０"), 80},
        {QStringLiteral("½"), 80},
        {QStringLiteral("+"), 80},
        {QStringLiteral(" 120"), 80},
        {QStringLiteral("99999999999999999999"), 80},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistoryLimitRule::committedLimit(c.typed, 80), c.stored) << c.typed.toStdString();
}

TEST(HistoryLimitRuleTest, StepperMovesByTenWithinTheBounds)
{
    EXPECT_EQ(HistoryLimitRule::stepped(55, true), 65);
    EXPECT_EQ(HistoryLimitRule::stepped(200, true), 200);
    EXPECT_EQ(HistoryLimitRule::stepped(50, false), 50);
    EXPECT_EQ(HistoryLimitRule::stepped(195, true), 200);
    EXPECT_EQ(HistoryLimitRule::stepped(130, false), 120);
}

TEST(ExcludedURLEditorTest, AcceptedEntriesAreTrimmedStrippedOfSchemeAndTrailingSlashes)
{
    const struct {
        QString entry;
        QString stored;
    } cases[] = {
        {QStringLiteral("  https://Bank.example.com///  "), QStringLiteral("Bank.example.com")},
        {QStringLiteral("\thttp://example.org/login/"), QStringLiteral("example.org/login")},
        {QStringLiteral("example.com/a/b?c=1"), QStringLiteral("example.com/a/b?c=1")},
        // The scheme test is case-sensitive: a capitalised scheme stays.
        {QStringLiteral("HTTPS://example.com"), QStringLiteral("HTTPS://example.com")},
        {QStringLiteral("localhost:8080/x"), QStringLiteral("localhost:8080/x")},
    };
    for (const auto& c : cases) {
        const auto outcome = ExcludedURLEditor::add(c.entry, {QStringLiteral("other.example")});
        EXPECT_FALSE(outcome.error) << c.entry.toStdString();
        EXPECT_EQ(outcome.patternsToStore, QStringLiteral("other.example\n") + c.stored) << c.entry.toStdString();
        EXPECT_TRUE(outcome.clearField);
    }
}

TEST(ExcludedURLEditorTest, RejectsWhatIsNotOneWholeLink)
{
    for (const QString& entry :
        {QStringLiteral("exa mple.com"), QStringLiteral("example.com and more"), QStringLiteral("not a link"),
            QStringLiteral("example"), QStringLiteral("https://"), QStringLiteral("javascript:alert(1)")}) {
        const auto outcome = ExcludedURLEditor::add(entry, {});
        EXPECT_EQ(outcome.error, ExcludedURLEditor::invalidMessage) << entry.toStdString();
        EXPECT_FALSE(outcome.patternsToStore);
        EXPECT_FALSE(outcome.clearField);
    }
}

TEST(ExcludedURLEditorTest, BlankDuplicateAndFullListCases)
{
    const auto blank = ExcludedURLEditor::add(QStringLiteral(" \t "), {});
    EXPECT_FALSE(blank.error);
    EXPECT_FALSE(blank.patternsToStore);
    EXPECT_FALSE(blank.clearField);

    const auto duplicate = ExcludedURLEditor::add(QStringLiteral("https://a.example/"), {QStringLiteral("a.example")});
    EXPECT_FALSE(duplicate.error);
    EXPECT_FALSE(duplicate.patternsToStore);
    EXPECT_TRUE(duplicate.clearField);

    const auto otherCase = ExcludedURLEditor::add(QStringLiteral("A.example"), {QStringLiteral("a.example")});
    EXPECT_EQ(otherCase.patternsToStore, QStringLiteral("a.example\nA.example"));

    QStringList full;
    for (int i = 0; i < ExcludedURLEditor::maxPatterns; ++i)
        full << QStringLiteral("site%1.example").arg(i);
    // The limit is checked before validity.
    for (const QString& entry : {QStringLiteral("new.example"), QStringLiteral("not a link")})
        EXPECT_EQ(ExcludedURLEditor::add(entry, full).error, ExcludedURLEditor::tooManyMessage);
    full.removeLast();
    EXPECT_FALSE(ExcludedURLEditor::add(QStringLiteral("new.example"), full).error);
}

TEST(ExcludedURLEditorTest, RemoveDropsEveryEqualEntry)
{
    EXPECT_EQ(ExcludedURLEditor::remove(QStringLiteral("a.example"),
                  {QStringLiteral("a.example"), QStringLiteral("b.example"), QStringLiteral("a.example")}),
        QStringLiteral("b.example"));
    EXPECT_EQ(ExcludedURLEditor::remove(QStringLiteral("zzz"), {QStringLiteral("b.example")}), QStringLiteral("b.example"));
}

TEST(FormatDropDelegateTest, MoveArithmeticLandsTheDraggedFormatOnTheTargetsPlace)
{
    const QStringList order{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    const auto apply = [&](const QString& dragged, const QString& target) {
        const auto move = FormatDropDelegate::moveFor(order, dragged, target);
        if (!move)
            return order;
        QStringList result = order;
        const QString moved = result.takeAt(move->from);
        result.insert(move->to > move->from ? move->to - 1 : move->to, moved);
        return result;
    };
    EXPECT_EQ(apply(QStringLiteral("A"), QStringLiteral("C")).join(QString()), QStringLiteral("BCAD"));
    EXPECT_EQ(apply(QStringLiteral("D"), QStringLiteral("B")).join(QString()), QStringLiteral("ADBC"));
    EXPECT_EQ(apply(QStringLiteral("B"), QStringLiteral("C")).join(QString()), QStringLiteral("ACBD"));
    EXPECT_EQ(
        FormatDropDelegate::moveFor(order, QStringLiteral("A"), QStringLiteral("C")), (FormatDropDelegate::Move{0, 3}));
    EXPECT_EQ(
        FormatDropDelegate::moveFor(order, QStringLiteral("D"), QStringLiteral("B")), (FormatDropDelegate::Move{3, 1}));
    EXPECT_FALSE(FormatDropDelegate::moveFor(order, QStringLiteral("B"), QStringLiteral("B")));
    EXPECT_FALSE(FormatDropDelegate::moveFor(order, std::nullopt, QStringLiteral("B")));
    EXPECT_FALSE(FormatDropDelegate::moveFor(order, QStringLiteral("X"), QStringLiteral("B")));
    EXPECT_FALSE(FormatDropDelegate::moveFor(order, QStringLiteral("A"), QStringLiteral("X")));
}

TEST(CapturePauseCaptionTest, ToggleAndCaptionFollowThePauseState)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    const QDateTime future = QDateTime::fromSecsSinceEpoch(4'000'000'000);
    EXPECT_FALSE(CapturePauseCaption::isToggleOn(std::nullopt, now));
    EXPECT_FALSE(CapturePauseCaption::isToggleOn(now.addSecs(-1), now));
    EXPECT_FALSE(CapturePauseCaption::isToggleOn(now, now));
    EXPECT_TRUE(CapturePauseCaption::isToggleOn(now.addSecs(60), now));

    EXPECT_EQ(CapturePauseCaption::caption(std::nullopt, now.addSecs(-5), future), CapturePauseCaption::runningText);
    EXPECT_EQ(CapturePauseCaption::runningText.size(), 130);
    EXPECT_EQ(CapturePauseCaption::caption(QStringLiteral("Paused until resumed"), future, future),
        CapturePauseCaption::untilResumedText);
    EXPECT_EQ(CapturePauseCaption::caption(QStringLiteral("Paused until 3:45 PM"), now.addSecs(60), future),
        QStringLiteral("Paused until 3:45 PM. Nothing copied before then is added to your history."));
}

TEST(ShortcutsFooterTest, TextAndAllowFollowPermissionAndMode)
{
    using Mode = AppSettings::ActivationMode;
    EXPECT_EQ(ShortcutsFooter::make(true, Mode::shortcut),
        (ShortcutsFooter{QStringLiteral("Click to record a new shortcut."), false}));
    EXPECT_EQ(ShortcutsFooter::make(true, Mode::doubleTap),
        (ShortcutsFooter{QStringLiteral("Tap this key twice quickly to open Stovary."), false}));
    const ShortcutsFooter missingShortcut = ShortcutsFooter::make(false, Mode::shortcut);
    EXPECT_TRUE(missingShortcut.offersAllow);
    EXPECT_TRUE(missingShortcut.text.startsWith(QStringLiteral("Click to record a new shortcut. To have Stovary")));
    EXPECT_EQ(ShortcutsFooter::make(false, Mode::doubleTap),
        (ShortcutsFooter{
            QStringLiteral("Double tap needs permission first. Until then your keyboard shortcut still works."), true}));
}

TEST(FontFamilyListsTest, SplitsByPitchDropsHiddenFamiliesAndKeepsOrder)
{
    const auto lists = FontFamilyLists::split(
        {QStringLiteral("Zeta Mono"), QStringLiteral(".Hidden"), QStringLiteral("Alpha Sans"), QStringLiteral("Beta Mono")},
        [](const QString& family) {
            return FontFamilyLists::Traits{family.endsWith(QStringLiteral("Mono")), true};
        });
    EXPECT_EQ(lists.monospaced, (QStringList{QStringLiteral("Zeta Mono"), QStringLiteral("Beta Mono")}));
    EXPECT_EQ(lists.other, QStringList{QStringLiteral("Alpha Sans")});
}

TEST(FontFamilyListsTest, EachFamilyOnceAndNoneWithoutLatinLetters)
{
    // What the font database lists on a stock system: one entry per foundry,
    // and a colour emoji font that reports a fixed pitch.
    const QStringList listed{QStringLiteral("Nimbus Mono PS [urw]"), QStringLiteral("Nimbus Mono PS [UKWN]"),
        QStringLiteral("Noto Color Emoji"), QStringLiteral("Nimbus Sans [urw]"), QStringLiteral("Nimbus Sans [URW ]"),
        QStringLiteral("DejaVu Sans Mono")};
    QStringList asked;
    const auto lists = FontFamilyLists::split(listed, [&](const QString& family) {
        asked << family;
        const bool emoji = family == QStringLiteral("Noto Color Emoji");
        return FontFamilyLists::Traits{emoji || family.contains(QStringLiteral("Mono")), !emoji};
    });
    EXPECT_EQ(lists.monospaced, (QStringList{QStringLiteral("Nimbus Mono PS"), QStringLiteral("DejaVu Sans Mono")}));
    EXPECT_EQ(lists.other, QStringList{QStringLiteral("Nimbus Sans")});
    EXPECT_EQ(asked.size(), 4); // once per family, under its own name
}

TEST(FontFamilyListsTest, MenuOffersSystemFontSectionsAndAMissingStoredFamilyOnce)
{
    using Kind = FontFamilyLists::Option::Kind;
    const FontFamilyLists lists{{QStringLiteral("Mono A")}, {}};
    const QList<FontFamilyLists::Option> plain{{Kind::entry, QStringLiteral("System monospaced"), QString()},
        {Kind::heading, QStringLiteral("Monospaced"), QString()},
        {Kind::entry, QStringLiteral("Mono A"), QStringLiteral("Mono A")},
        {Kind::heading, QStringLiteral("Other fonts"), QString()}};
    EXPECT_EQ(lists.codeFontOptions(QString()), plain);
    EXPECT_EQ(lists.codeFontOptions(QStringLiteral("Mono A")), plain);
    const auto missing = lists.codeFontOptions(QStringLiteral("Gone Mono"));
    ASSERT_EQ(missing.size(), plain.size() + 1);
    EXPECT_EQ(missing.last(),
        (FontFamilyLists::Option{Kind::entry, QStringLiteral("Gone Mono (not installed)"), QStringLiteral("Gone Mono")}));
}

TEST(SettingsViewStateTest, SelectTabTakesOnlyAnIntegerNamingATab)
{
    SettingsViewState state;
    state.handleSelectTab({{QStringLiteral("tab"), 2}});
    EXPECT_EQ(state.selectedTab(), 2);
    for (const QVariantMap& request : {QVariantMap{}, QVariantMap{{QStringLiteral("other"), 4}},
             QVariantMap{{QStringLiteral("tab"), QStringLiteral("4")}}, QVariantMap{{QStringLiteral("tab"), 4.0}},
             QVariantMap{{QStringLiteral("tab"), 6}}, QVariantMap{{QStringLiteral("tab"), -1}}}) {
        state.handleSelectTab(request);
        EXPECT_EQ(state.selectedTab(), 2);
    }
    state.handleSelectTab({{QStringLiteral("tab"), 5}});
    EXPECT_EQ(state.selectedTab(), 5);
}

TEST(GeneralTabTextTest, VersionLineAndUpdateTitle)
{
    EXPECT_EQ(GeneralTab::versionText(QStringLiteral("1.4.2"), QStringLiteral("88")), QStringLiteral("Stovary v1.4.2 (88)"));
    EXPECT_FALSE(GeneralTab::versionText(QStringLiteral("1.4.2"), QString()));
    EXPECT_FALSE(GeneralTab::versionText(QString(), QStringLiteral("88")));
    EXPECT_EQ(GeneralTab::updateButtonTitle(false), QStringLiteral("Check for Updates..."));
    EXPECT_EQ(GeneralTab::updateButtonTitle(true), QStringLiteral("Restart to Update"));
}

TEST(GeneralTabTextTest, OpenAddressIgnoresWhatFormsNoURL)
{
    QList<QUrl> opened;
    const auto open = [&](const QUrl& url) { opened << url; };
    GeneralTab::openAddress(QString(), open);
    GeneralTab::openAddress(QStringLiteral("not a url at all"), open);
    GeneralTab::openAddress(QStringLiteral("https://example.com/privacy"), open);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/privacy"))});
}

TEST(KeyboardSettingsLinkTest, KnownDesktopsHaveTheirSettingsProgram)
{
    EXPECT_EQ(
        KeyboardSettingsLink::commandFor(QStringLiteral("ubuntu:GNOME"))->program, QStringLiteral("gnome-control-center"));
    EXPECT_EQ(KeyboardSettingsLink::commandFor(QStringLiteral("KDE")),
        (KeyboardSettingsLink::Command{QStringLiteral("systemsettings"), {QStringLiteral("kcm_keys")}}));
    EXPECT_EQ(KeyboardSettingsLink::commandFor(QStringLiteral("XFCE"))->program, QStringLiteral("xfce4-keyboard-settings"));
    EXPECT_FALSE(KeyboardSettingsLink::commandFor(QStringLiteral("openbox")));
    EXPECT_FALSE(KeyboardSettingsLink::commandFor(QString()));
}

} // namespace

namespace {

TEST(AcknowledgementsTest, EveryComponentHasANameOnceACopyrightLineAndALicenceWithAText)
{
    QStringList licenses;
    for (const auto& license : Acknowledgements::licenseTexts()) {
        EXPECT_FALSE(licenses.contains(license.license)) << license.license.toStdString();
        licenses << license.license;
    }
    QStringList names;
    for (const auto& record : Acknowledgements::records()) {
        EXPECT_FALSE(record.copyright.isEmpty()) << record.name.toStdString();
        EXPECT_TRUE(licenses.contains(record.license)) << record.name.toStdString();
        EXPECT_FALSE(names.contains(record.name)) << record.name.toStdString();
        names << record.name;
    }
    // This system and build hold every text: none is a note of a missing file.
    for (const auto& component : Acknowledgements::components())
        EXPECT_FALSE(component.text.contains(QStringLiteral("is not installed"))) << component.license.toStdString();
}

TEST(AcknowledgementsTest, LicenceTextComesFromTheFirstFileThereOrSaysWhereItWasExpected)
{
    TempDir dir;
    const QString text = dir.file(QStringLiteral("MIT.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\nPermission is hereby granted...\n");
    file.close();
    const QString absent = dir.file(QStringLiteral("absent"));
    EXPECT_EQ(Acknowledgements::read({QStringLiteral("MIT License"), {absent, text}, {}}),
        QStringLiteral("Permission is hereby granted..."));
    const QString missing = Acknowledgements::read({QStringLiteral("MIT License"), {absent}, {}});
    EXPECT_TRUE(missing.contains(absent));
    EXPECT_EQ(Acknowledgements::read({QStringLiteral("Public domain"), {}, QStringLiteral("Free for any use.")}),
        QStringLiteral("Free for any use."));
}

} // namespace
