#include "SettingsFixture.h"

#include "Platform/Core/NotificationCenter.h"
#include "support/NotificationRecorder.h"
#include "support/SignalCounter.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTimeZone>

#include <functional>

namespace {
using Retention = AppSettings::HistoryRetention;
using Mode = AppSettings::ActivationMode;
using Modifier = AppSettings::DoubleTapModifier;
using ViewMode = AppSettings::ColumnViewMode;
using Signal = void (AppSettings::*)();

const QStringList allFormats{QStringLiteral("hex"), QStringLiteral("rgb"), QStringLiteral("hsl"),
    QStringLiteral("hwb"), QStringLiteral("lab"), QStringLiteral("lch"), QStringLiteral("oklab"),
    QStringLiteral("oklch"), QStringLiteral("swiftUI"), QStringLiteral("nsColor"), QStringLiteral("uiColor")};

void expectEveryDefault(const AppSettings& s)
{
    EXPECT_EQ(s.historyLimit(), 50);
    EXPECT_EQ(s.historyRetention(), Retention::eightHours);
    EXPECT_EQ(s.fontSize(), 13);
    EXPECT_EQ(s.codeTheme(), QStringLiteral("GitHub"));
    EXPECT_FALSE(s.captureResumesAt().has_value());
    EXPECT_TRUE(s.useLiquidGlass());
    EXPECT_TRUE(s.detectCode());
    EXPECT_TRUE(s.filterAdultContent());
    EXPECT_TRUE(s.filterPasswords());
    EXPECT_TRUE(s.filterSecrets());
    EXPECT_TRUE(s.clearSecretsFromClipboard());
    EXPECT_FALSE(s.removeTrackingParameters());
    EXPECT_EQ(s.excludedURLPatterns(), QString());
    EXPECT_TRUE(s.excludedAppBundleIDs().isEmpty());
    EXPECT_EQ(s.codeFontFamily(), QString());
    EXPECT_FALSE(s.hasExplainedPasteAccess());
    EXPECT_EQ(s.doubleTapModifier(), Modifier::option);
    EXPECT_EQ(s.filesViewMode(), ViewMode::list);
    EXPECT_EQ(s.mediaViewMode(), ViewMode::list);
    EXPECT_EQ(s.colorsViewMode(), ViewMode::list);
    EXPECT_EQ(s.colorFormatOrder(), allFormats);
    EXPECT_TRUE(s.disabledColorFormats().isEmpty());
    EXPECT_EQ(s.lastSeenVersion(), QString());
    EXPECT_FALSE(s.updatePending());
    EXPECT_FALSE(s.openPanelAfterUpdate());
    EXPECT_GE(s.minRowContentHeight(), 32);
    EXPECT_FALSE(s.showUpdateSuccessBanner());
    EXPECT_FALSE(s.isUpdateReady());
    EXPECT_FALSE(s.debugShowTimestamps());
    EXPECT_FALSE(s.debugShowCodeConfidenceLabels());
    EXPECT_FALSE(s.launchAtLogin());
    EXPECT_FALSE(s.launchAtLoginNeedsApproval());
}
} // namespace

class AppSettingsTest : public SettingsFixture {};

TEST_F(AppSettingsTest, EmptyDefaultsGiveEveryDefaultAndStoreOnlyTheActivationMode)
{
    const AppSettings& s = start();
    expectEveryDefault(s);
    // One layout: the shortcut is the default mode, and it is written back.
    EXPECT_EQ(s.activationMode(), Mode::shortcut);
    const QJsonObject file = QJsonDocument::fromJson([this] {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }()).object();
    EXPECT_EQ(file.keys(), QStringList{QStringLiteral("activationMode")});
    EXPECT_EQ(file.value(QStringLiteral("activationMode")).toString(), QStringLiteral("shortcut"));
}

// Each stored value is read through the property of the same name.
TEST_F(AppSettingsTest, ReadsEachStoredSettingWithItsFallback)
{
    struct Case {
        const char* property;
        QJsonValue stored;
        QVariant expected;
    };
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const Case cases[] = {
        {"historyLimit", 500, qint64(500)}, // not clamped from above
        {"historyLimit", QStringLiteral("100"), qint64(50)},
        {"historyLimit", 2.5, qint64(50)},
        {"historyLimit", true, qint64(50)},
        {"historyLimit", 0, qint64(1)},
        {"historyLimit", -20, qint64(1)},
        {"historyRetention", 3600, QVariant::fromValue(Retention::eightHours)},
        {"historyRetention", 0, QVariant::fromValue(Retention::never)},
        {"historyRetention", 604800, QVariant::fromValue(Retention::sevenDays)},
        {"historyRetention", 1800, QVariant::fromValue(Retention::thirtyMinutes)},
        {"historyRetention", QStringLiteral("1800"), QVariant::fromValue(Retention::eightHours)},
        {"fontSize", 14.5, 14.5},
        {"fontSize", 40, 16.0},
        {"fontSize", 0, 10.0},
        {"fontSize", -3, 10.0},
        {"fontSize", QStringLiteral("12"), 13.0},
        {"codeTheme", QStringLiteral("github"), QStringLiteral("GitHub")},
        {"codeTheme", QStringLiteral("Tokyo Night"), QStringLiteral("Tokyo Night")},
        {"codeTheme", 3, QStringLiteral("GitHub")},
        {"useLiquidGlass", false, false},
        {"useLiquidGlass", 0, false},
        {"useLiquidGlass", 2, true},
        {"useLiquidGlass", QStringLiteral("false"), true},
        {"detectCode", false, false},
        {"filterAdultContent", false, false},
        {"filterPasswords", false, false},
        {"filterSecrets", false, false},
        {"clearSecretsFromClipboard", false, false},
        {"removeTrackingParameters", true, true},
        {"removeTrackingParameters", 1, true},
        {"excludedURLPatterns", QStringLiteral("bank\nmail"), QStringLiteral("bank\nmail")},
        {"excludedURLPatterns", 7, QString()},
        {"excludedAppBundleIDs", QJsonArray{QStringLiteral("a.desktop"), QStringLiteral("b.desktop")},
            QStringList{QStringLiteral("a.desktop"), QStringLiteral("b.desktop")}},
        {"excludedAppBundleIDs", QJsonArray{QStringLiteral("a.desktop"), 1}, QStringList()},
        {"excludedAppBundleIDs", QStringLiteral("a.desktop"), QStringList()},
        {"codeFontFamily", QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans Mono")},
        {"hasExplainedPasteAccess", true, true},
        {"doubleTapModifier", QStringLiteral("shift"), QVariant::fromValue(Modifier::shift)},
        {"doubleTapModifier", QStringLiteral("command"), QVariant::fromValue(Modifier::command)},
        {"doubleTapModifier", QStringLiteral("Option"), QVariant::fromValue(Modifier::option)},
        {"doubleTapModifier", QStringLiteral("control"), QVariant::fromValue(Modifier::control)},
        {"filesViewMode", QStringLiteral("grid"), QVariant::fromValue(ViewMode::grid)},
        {"filesViewMode", QStringLiteral("Grid"), QVariant::fromValue(ViewMode::list)},
        {"mediaViewMode", QStringLiteral("grid"), QVariant::fromValue(ViewMode::grid)},
        {"colorsViewMode", QStringLiteral("grid"), QVariant::fromValue(ViewMode::grid)},
        {"colorsViewMode", 1, QVariant::fromValue(ViewMode::list)},
        {"colorFormatOrder", QJsonArray(), QStringList()},
        {"colorFormatOrder", QJsonArray{QStringLiteral("rgb"), QStringLiteral("bogus")},
            QStringList{QStringLiteral("rgb"), QStringLiteral("bogus")}},
        {"colorFormatOrder", QStringLiteral("hex"), allFormats},
        {"disabledColorFormats", QJsonArray{QStringLiteral("hex"), QStringLiteral("rgb"), QStringLiteral("hex")},
            QVariant::fromValue(QSet<QString>{QStringLiteral("hex"), QStringLiteral("rgb")})},
        {"lastSeenVersion", QStringLiteral("1.2 (40)"), QStringLiteral("1.2 (40)")},
        {"updatePending", true, true},
        {"openPanelAfterUpdate", true, true},
        // Written on assignment but never read back.
        {"debugShowTimestamps", true, false},
        {"debugShowCodeConfidenceLabels", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " = " + QJsonDocument(QJsonArray{c.stored}).toJson(QJsonDocument::Compact).toStdString());
        writeDefaults({{QString::fromLatin1(c.property), c.stored}});
        const AppSettings& s = start();
        EXPECT_EQ(s.property(c.property), c.expected);
        // The reads never repair what they fell back from.
        EXPECT_EQ(stored(QString::fromLatin1(c.property)), c.stored);
    }

    writeDefaults({{QStringLiteral("captureResumesAt"), 86400.5}});
    EXPECT_EQ(start().captureResumesAt(), reference.addMSecs(86400500));
    writeDefaults({{QStringLiteral("captureResumesAt"), QStringLiteral("tomorrow")}});
    EXPECT_FALSE(start().captureResumesAt().has_value());
}

TEST_F(AppSettingsTest, StoredActivationModeWinsAndAnInvalidOneIsReplacedByTheDefault)
{
    // These inputs make the computed default the double tap.
    inputSources.layouts = 2;
    inputSources.taken = true;

    writeDefaults({{QStringLiteral("activationMode"), QStringLiteral("shortcut")}});
    EXPECT_EQ(start().activationMode(), Mode::shortcut);
    EXPECT_TRUE(inputSources.asked.empty()) << "a stored mode must not ask for the default";

    writeDefaults({{QStringLiteral("activationMode"), QStringLiteral("DoubleTap")}});
    EXPECT_EQ(start().activationMode(), Mode::doubleTap);
    EXPECT_EQ(stored(QStringLiteral("activationMode")), QJsonValue(QStringLiteral("doubleTap")));
}

TEST_F(AppSettingsTest, DamagedDefaultsFileReadsEveryDefaultAndIsKeptAside)
{
    QJsonObject wrongTypes;
    for (const char* key : {"historyLimit", "historyRetention", "fontSize", "codeTheme", "captureResumesAt",
             "useLiquidGlass", "detectCode", "excludedURLPatterns", "excludedAppBundleIDs", "codeFontFamily",
             "activationMode", "doubleTapModifier", "filesViewMode", "colorFormatOrder", "disabledColorFormats",
             "lastSeenVersion", "updatePending"})
        wrongTypes.insert(QString::fromLatin1(key), QJsonObject{{QStringLiteral("nested"), 1}});
    struct Case {
        const char* name;
        QByteArray content;
        bool keptAside;
    };
    const Case cases[] = {
        {"not JSON", "{\"historyLimit\": 120,", true},
        {"array at the top level", "[{\"historyLimit\": 120}]", true},
        {"text at the top level", "\"historyLimit\"", true},
        {"every value of the wrong type", QJsonDocument(wrongTypes).toJson(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path() + QStringLiteral(".corrupt"));
        writeFile(c.content);
        AppSettings& s = start();
        expectEveryDefault(s);
        s.setHistoryLimit(75);
        EXPECT_EQ(stored(QStringLiteral("historyLimit")), QJsonValue(75));
        QFile aside(path() + QStringLiteral(".corrupt"));
        EXPECT_EQ(aside.exists(), c.keptAside);
        if (c.keptAside) {
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), c.content);
        }
    }
}

// The setter rule, property by property: an equal assignment writes and
// runs the side effect without a change signal; a different one signals once.
TEST_F(AppSettingsTest, EveryAssignmentWritesAndRunsItsSideEffectButSignalsOnlyAChange)
{
    struct Case {
        const char* property;
        Signal changed;
        QVariant other;
        QJsonValue storedOther;
        QString notification;
    };
    const Case cases[] = {
        {"historyLimit", &AppSettings::historyLimitChanged, qint64(120), 120, {}},
        {"historyRetention", &AppSettings::historyRetentionChanged, QVariant::fromValue(Retention::never), 0, {}},
        {"fontSize", &AppSettings::fontSizeChanged, 15.0, 15.0, {}},
        {"codeTheme", &AppSettings::codeThemeChanged,
            QStringLiteral("Xcode"), QStringLiteral("Xcode"), QStringLiteral("codeThemeChanged")},
        {"useLiquidGlass", &AppSettings::useLiquidGlassChanged,
            false, false, QStringLiteral("liquidGlassSettingChanged")},
        {"detectCode", &AppSettings::detectCodeChanged, false, false, QStringLiteral("detectCodeSettingChanged")},
        {"filterAdultContent", &AppSettings::filterAdultContentChanged, false, false, {}},
        {"filterPasswords", &AppSettings::filterPasswordsChanged, false, false, {}},
        {"filterSecrets", &AppSettings::filterSecretsChanged, false, false, {}},
        {"clearSecretsFromClipboard", &AppSettings::clearSecretsFromClipboardChanged, false, false, {}},
        {"removeTrackingParameters", &AppSettings::removeTrackingParametersChanged, true, true, {}},
        {"excludedURLPatterns", &AppSettings::excludedURLPatternsChanged,
            QStringLiteral("bank"), QStringLiteral("bank"), {}},
        {"excludedAppBundleIDs", &AppSettings::excludedAppBundleIDsChanged,
            QStringList{QStringLiteral("x.desktop")}, QJsonArray{QStringLiteral("x.desktop")}, {}},
        {"codeFontFamily", &AppSettings::codeFontFamilyChanged,
            QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans Mono"), {}},
        {"hasExplainedPasteAccess", &AppSettings::hasExplainedPasteAccessChanged, true, true, {}},
        {"activationMode", &AppSettings::activationModeChanged,
            QVariant::fromValue(Mode::doubleTap), QStringLiteral("doubleTap"),
            QStringLiteral("activationModeChanged")},
        {"doubleTapModifier", &AppSettings::doubleTapModifierChanged,
            QVariant::fromValue(Modifier::command), QStringLiteral("command"),
            QStringLiteral("activationModeChanged")},
        {"filesViewMode", &AppSettings::filesViewModeChanged,
            QVariant::fromValue(ViewMode::grid), QStringLiteral("grid"), {}},
        {"mediaViewMode", &AppSettings::mediaViewModeChanged,
            QVariant::fromValue(ViewMode::grid), QStringLiteral("grid"), {}},
        {"colorsViewMode", &AppSettings::colorsViewModeChanged,
            QVariant::fromValue(ViewMode::grid), QStringLiteral("grid"), {}},
        {"colorFormatOrder", &AppSettings::colorFormatOrderChanged,
            QStringList{QStringLiteral("rgb")}, QJsonArray{QStringLiteral("rgb")}, {}},
        {"disabledColorFormats", &AppSettings::disabledColorFormatsChanged,
            QVariant::fromValue(QSet<QString>{QStringLiteral("lab")}),
            QJsonArray{QStringLiteral("lab")}, {}},
        {"lastSeenVersion", &AppSettings::lastSeenVersionChanged,
            QStringLiteral("2.0 (1)"), QStringLiteral("2.0 (1)"), {}},
        {"updatePending", &AppSettings::updatePendingChanged, true, true, {}},
        {"openPanelAfterUpdate", &AppSettings::openPanelAfterUpdateChanged, true, true, {}},
        {"debugShowTimestamps", &AppSettings::debugShowTimestampsChanged, true, true, {}},
        {"debugShowCodeConfidenceLabels", &AppSettings::debugShowCodeConfidenceLabelsChanged, true, true, {}},
    };
    AppSettings& s = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        const QString key = QString::fromLatin1(c.property);
        SignalCounter changed(&s, c.changed);
        NotificationRecorder posted;

        QFile::remove(path());
        ASSERT_TRUE(s.setProperty(c.property, s.property(c.property)));
        EXPECT_EQ(changed.count(), 0);
        EXPECT_TRUE(stored(key).has_value()) << "an equal assignment is written too";
        EXPECT_EQ(posted.count(c.notification), c.notification.isEmpty() ? 0 : 1);

        posted.clear();
        ASSERT_TRUE(s.setProperty(c.property, c.other));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(s.property(c.property), c.other);
        EXPECT_EQ(stored(key), c.storedOther);
        EXPECT_EQ(posted.count(c.notification), c.notification.isEmpty() ? 0 : 1);
    }
}

TEST_F(AppSettingsTest, InPlaceCollectionEditsAlwaysSignalAndWrite)
{
    AppSettings& s = start();
    SignalCounter apps(&s, &AppSettings::excludedAppBundleIDsChanged);
    SignalCounter order(&s, &AppSettings::colorFormatOrderChanged);
    SignalCounter disabled(&s, &AppSettings::disabledColorFormatsChanged);

    s.editExcludedAppBundleIDs([](QStringList& ids) { ids.removeAll(QStringLiteral("not there")); });
    s.editColorFormatOrder([](QStringList&) {});
    s.editDisabledColorFormats([](QSet<QString>& set) { set.insert(QStringLiteral("hex")); });

    EXPECT_EQ(apps.count(), 1);
    EXPECT_EQ(order.count(), 1);
    EXPECT_EQ(disabled.count(), 1);
    EXPECT_EQ(stored(QStringLiteral("excludedAppBundleIDs")), QJsonValue(QJsonArray()));
    EXPECT_EQ(stored(QStringLiteral("colorFormatOrder")), QJsonValue(QJsonArray::fromStringList(allFormats)));
    EXPECT_EQ(stored(QStringLiteral("disabledColorFormats")), QJsonValue(QJsonArray{QStringLiteral("hex")}));
}

TEST_F(AppSettingsTest, CodeThemeEmptiesTheLineCacheBeforeItsNotificationAndRejectsUnknownNames)
{
    AppSettings& s = start();
    QStringList events;
    s.setHighlightLineCacheReset([&events] { events.append(QStringLiteral("reset")); });
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("codeThemeChanged"), &s,
        [&events](const QVariantMap&) { events.append(QStringLiteral("posted")); });

    s.setCodeTheme(QStringLiteral("GitHub"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("reset"), QStringLiteral("posted")}));

    events.clear();
    s.setCodeTheme(QStringLiteral("no such theme"));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(s.codeTheme(), QStringLiteral("GitHub"));
}

TEST_F(AppSettingsTest, StartupStateIsFreshAtEveryLaunch)
{
    AppSettings& first = start();
    first.setShowUpdateSuccessBanner(true);
    first.setIsUpdateReady(true);
    first.setDebugShowTimestamps(true);
    EXPECT_EQ(stored(QStringLiteral("debugShowTimestamps")), QJsonValue(true));
    EXPECT_FALSE(stored(QStringLiteral("showUpdateSuccessBanner")).has_value());

    const AppSettings& second = start();
    EXPECT_FALSE(second.showUpdateSuccessBanner());
    EXPECT_FALSE(second.isUpdateReady());
    EXPECT_FALSE(second.debugShowTimestamps());
}

TEST(AppSettingsEnums, RawValuesRoundTripAndOnlyExactTextsParse)
{
    for (const auto value : AppSettings::allHistoryRetentions)
        EXPECT_EQ(AppSettings::historyRetentionFromRawValue(AppSettings::rawValue(value)), value);
    for (const auto value : AppSettings::allActivationModes)
        EXPECT_EQ(AppSettings::activationModeFromRawValue(AppSettings::rawValue(value)), value);
    for (const auto value : AppSettings::allDoubleTapModifiers)
        EXPECT_EQ(AppSettings::doubleTapModifierFromRawValue(AppSettings::rawValue(value)), value);
    for (const auto value : AppSettings::allColumnViewModes)
        EXPECT_EQ(AppSettings::columnViewModeFromRawValue(AppSettings::rawValue(value)), value);

    EXPECT_EQ(AppSettings::rawValue(Retention::sevenDays), 604800);
    EXPECT_EQ(AppSettings::rawValue(Mode::doubleTap), QStringLiteral("doubleTap"));
    EXPECT_EQ(AppSettings::rawValue(Modifier::control), QStringLiteral("control"));
    EXPECT_FALSE(AppSettings::historyRetentionFromRawValue(3600));
    EXPECT_FALSE(AppSettings::activationModeFromRawValue(QStringLiteral("Shortcut")));
    EXPECT_FALSE(AppSettings::doubleTapModifierFromRawValue(QStringLiteral(" option")));
    EXPECT_FALSE(AppSettings::columnViewModeFromRawValue(QString()));
}
