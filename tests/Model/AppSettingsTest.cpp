/*
 * Runs the settings object against a real file, launch by launch. A test writes, damages or
 * removes the file at path(), calls start() for a new launch, and compares the properties with
 * what stored() finds on disk. After another start(), settings and defaults mean the new objects,
 * and references from the launch before are no longer used. What the launch asks of its
 * surroundings, such as the input sources or whether the history holds items, is a fixture member
 * to be set before start().
 */
#include "SettingsFixture.h"

#include "Model/SettingsProblemAlert.h"
#include "Model/SettingsSchema.h"

#include "Platform/Core/NotificationCenter.h"
#include "support/NotificationRecorder.h"
#include "support/SignalCounter.h"
#include "support/ExpectLog.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTimeZone>

#include <functional>

#include <sys/stat.h>

namespace {
using Retention = AppSettings::HistoryRetention;
using Mode = AppSettings::ActivationMode;
using Modifier = AppSettings::DoubleTapModifier;
using ViewMode = AppSettings::ColumnViewMode;
using Signal = void (AppSettings::*)();

// The order counts: the list is compared as a whole with the fallback of colorFormatOrder and with
// what an edit of that setting writes.
const QStringList allFormats{QStringLiteral("hex"), QStringLiteral("rgb"), QStringLiteral("hsl"), QStringLiteral("hwb"),
    QStringLiteral("lab"), QStringLiteral("lch"), QStringLiteral("oklab"), QStringLiteral("oklch"),
    QStringLiteral("swiftUI"), QStringLiteral("nsColor"), QStringLiteral("uiColor")};

// Walks the schema, so a setting added there is checked without a change here, provided that its
// property has the same name as its key. The values after the loop are asked for one by one
// through their getters.
void expectEveryDefault(const AppSettings& s)
{
    for (const SettingsSchema::Declared& setting : SettingsSchema::readAtStart()) {
        SCOPED_TRACE(setting.key.toStdString());
        EXPECT_EQ(s.property(setting.key.toLatin1().constData()), setting.fallback);
    }
    EXPECT_FALSE(s.captureResumesAt().has_value());
    EXPECT_GE(s.minRowContentHeight(), 32);
    EXPECT_FALSE(s.showUpdateSuccessBanner());
    EXPECT_FALSE(s.isUpdateReady());
    EXPECT_FALSE(s.debugShowTimestamps());
    EXPECT_FALSE(s.debugShowCodeConfidenceLabels());
    EXPECT_FALSE(s.launchAtLogin());
    EXPECT_FALSE(s.launchAtLoginNeedsApproval());
}

// Gives the permission bits, or 0 when the path cannot be examined. A missing file therefore fails
// a comparison with 0600 or 0700 instead of passing unnoticed.
unsigned mode(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A file that cannot be opened and an empty one both give an empty array, so a caller that must
// tell them apart has to check for the file as well.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The damaged settings files kept beside path, oldest name first.
QStringList damagedCopies(const QString& path)
{
    // The result holds bare names without their folder; a caller that wants to open one has to put
    // the folder in front again.
    const QFileInfo info(path);
    return QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files, QDir::Name);
}
} // namespace

class AppSettingsTest : public SettingsFixture { };

TEST_F(AppSettingsTest, EmptyDefaultsGiveEveryDefaultAndStoreOnlyTheActivationMode)
{
    const AppSettings& s = start();
    expectEveryDefault(s);
    // One layout: the shortcut is the default mode, and it is written back.
    EXPECT_EQ(s.activationMode(), Mode::shortcut);
    // The file is parsed as a whole because the list of its keys is what matters here: reading the
    // other settings must not have written their defaults.
    const QJsonObject file = QJsonDocument::fromJson([this] {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }())
                                 .object();
    EXPECT_EQ(file.keys(), QStringList{QStringLiteral("activationMode")});
    EXPECT_EQ(file.value(QStringLiteral("activationMode")).toString(), QStringLiteral("shortcut"));
}

// Each stored value is read through the property of the same name.
TEST_F(AppSettingsTest, ReadsEachStoredSettingWithItsFallback)
{
    // One row is one launch with a single stored value. The property name doubles as the key in
    // the file.
    struct Case {
        const char* property;
        // Holds a value of whatever JSON type, so a row can store text where a number belongs.
        QJsonValue stored;
        // Enums and sets go through QVariant::fromValue, since QVariant has no constructor of its
        // own for them.
        QVariant expected;
    };
    // Stored instants are seconds counted from this moment, the start of 2001 in UTC.
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    // A number out of range is clamped, while a value of the wrong type falls back: a fontSize of
    // 40 gives 16, the text "12" gives 13. For the limit, 4294967297 is 2^32 + 1; cut to 32 bits
    // it would be 1 and read as 50, so the expected 200 shows that the full number is used. In
    // lists of text one wrong element discards the whole list, but an unknown format name such as
    // "bogus" is kept. Numbers serve as switches (0 is off, 2 is on), text does not.
    const Case cases[] = {
        // Into the settings window's range: a tiny or huge limit would prune
        // the history or overflow the trim's offset. A value that is no
        // count keeps as many as the largest limit.
        {"historyLimit", 120, qint64(120)},
        {"historyLimit", 500, qint64(200)},
        {"historyLimit", 4294967297.0, qint64(200)},
        {"historyLimit", 1e300, qint64(200)},
        {"historyLimit", 12, qint64(50)},
        {"historyLimit", 1, qint64(50)},
        {"historyLimit", 0, qint64(200)},
        {"historyLimit", -5, qint64(200)},
        {"historyLimit", QStringLiteral("100"), qint64(200)},
        {"historyLimit", 2.5, qint64(200)},
        {"historyLimit", true, qint64(200)},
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
        // The value is wrapped in an array because a QJsonDocument holds an array or an object,
        // not a bare value.
        SCOPED_TRACE(std::string(c.property) + " = "
            + QJsonDocument(QJsonArray{c.stored}).toJson(QJsonDocument::Compact).toStdString());
        // Written before start(), so that the value is met the way a launch meets it.
        writeDefaults({{QString::fromLatin1(c.property), c.stored}});
        const AppSettings& s = start();
        EXPECT_EQ(s.property(c.property), c.expected);
        // The reads never repair what they fell back from.
        EXPECT_EQ(stored(QString::fromLatin1(c.property)), c.stored);
    }

    // One day and half a second: 86400.5 s become 86400500 ms, so the fraction must survive the
    // reading.
    writeDefaults({{QStringLiteral("captureResumesAt"), 86400.5}});
    EXPECT_EQ(start().captureResumesAt(), reference.addMSecs(86400500));
    // Beyond the distant future an instant overflows the clock: no pause.
    for (const QJsonValue& unusable :
        {QJsonValue(QStringLiteral("tomorrow")), QJsonValue(9.2e15), QJsonValue(-9.2e15), QJsonValue(63113904001.0)}) {
        writeDefaults({{QStringLiteral("captureResumesAt"), unusable}});
        EXPECT_FALSE(start().captureResumesAt().has_value()) << unusable.toVariant().toString().toStdString();
    }
    // The limit itself is still accepted. 63113904000 seconds is distantFuture, and one second
    // more was refused in the loop above.
    writeDefaults({{QStringLiteral("captureResumesAt"), 63113904000.0}});
    EXPECT_EQ(start().captureResumesAt(), AppSettings::distantFuture());
}

TEST_F(AppSettingsTest, AssignedHistoryLimitsAreClampedLikeStoredOnes)
{
    AppSettings& s = start();
    // An assigned number is clamped to the nearer end, so 0 and -5 become 50. The same two numbers
    // found in a file read as 200, as the table above shows: there they are taken for no count at
    // all. The clamped number is also what gets written.
    for (const auto& [assigned, kept] : {std::pair<qint64, qint64>{4294967297, 200}, {-5, 50}, {0, 50}, {75, 75}}) {
        s.setHistoryLimit(assigned);
        EXPECT_EQ(s.historyLimit(), kept);
        EXPECT_EQ(stored(QStringLiteral("historyLimit")), QJsonValue(kept));
    }
}

TEST_F(AppSettingsTest, StoredActivationModeWinsAndAnInvalidOneIsReplacedByTheDefault)
{
    // These inputs make the computed default the double tap.
    inputSources.layouts = 2;
    inputSources.taken = true;

    // The stored mode differs from the default that the inputs would give, so this result can come
    // from the file alone.
    writeDefaults({{QStringLiteral("activationMode"), QStringLiteral("shortcut")}});
    EXPECT_EQ(start().activationMode(), Mode::shortcut);
    EXPECT_TRUE(inputSources.asked.empty()) << "a stored mode must not ask for the default";

    // With its capital D this is not one of the exact texts, so the default is worked out from the
    // inputs above. That is the double tap as well, and the file then holds the exact spelling.
    writeDefaults({{QStringLiteral("activationMode"), QStringLiteral("DoubleTap")}});
    EXPECT_EQ(start().activationMode(), Mode::doubleTap);
    EXPECT_EQ(stored(QStringLiteral("activationMode")), QJsonValue(QStringLiteral("doubleTap")));
}

TEST_F(AppSettingsTest, WrongTypedValuesReadAsDefaultsAndTheFileIsNotDamaged)
{
    // Gives every setting of the schema an object, so that the launch meets a wrong type at each
    // key in one go.
    QJsonObject wrongTypes;
    for (const SettingsSchema::Declared& setting : SettingsSchema::readAtStart())
        wrongTypes.insert(setting.key, QJsonObject{{QStringLiteral("nested"), 1}});
    writeDefaults(wrongTypes);
    AppSettings& s = start();
    for (const SettingsSchema::Declared& setting : SettingsSchema::readAtStart()) {
        SCOPED_TRACE(setting.key.toStdString());
        // Compared with wrongTyped and not with fallback, since the two can differ: a missing
        // historyLimit reads as 50 on a first start, but one of a wrong type as 200, so that no
        // history is cut on the strength of an unusable value.
        EXPECT_EQ(s.property(setting.key.toLatin1().constData()), setting.wrongTyped);
    }
    // The file still parses as a JSON object, so it counts as read. Wrong types inside it are no
    // reason to put a copy aside or to bring back the last-good one.
    EXPECT_FALSE(s.lostItsSettingsFile());
    EXPECT_EQ(defaults->loadOutcome(), UserDefaults::LoadOutcome::read);
    EXPECT_TRUE(damagedCopies(path()).isEmpty());
}

// A settings file that does not parse must not cost history or re-run the
// first-launch steps: the last-good copy of the last save stands in.
TEST_F(AppSettingsTest, DamagedFileIsKeptUnderItsOwnNameAndTheLastGoodCopyStandsIn)
{
    // Declared first, so that it is in place before a damaged file is loaded.
    ExpectLog expected(QStringLiteral("^\\[settings\\] "));
    // An object cut short, an array, a bare string, bytes that are no text, and an empty file. The
    // array is proper JSON and still counts as damage, because the settings must be an object. The
    // length 10 is given because the bytes contain a zero, at which a plain string would end.
    const QByteArray damages[] = {"{\"historyLimit\": 120,", "[{\"historyLimit\": 120}]", "\"historyLimit\"",
        QByteArray("\x8f\x00\xff random", 10), ""};
    AppSettings& first = start();
    // Assigning saves the file and with it the last-good copy. The rounds below all live on these
    // two values.
    first.setHistoryLimit(120);
    first.setLastSeenVersion(QStringLiteral("1.0 (1)"));
    for (const QByteArray& damage : damages) {
        SCOPED_TRACE(damage.toStdString());
        // Copies pile up from round to round. Taking the names before the damage lets the round
        // show that exactly one was added and that none of the earlier ones was overwritten, even
        // though the launches follow each other quickly.
        const QStringList before = damagedCopies(path());
        // Writes past the settings object, so the last-good copy stays as the last save left it.
        writeFile(damage);
        AppSettings& s = start();
        EXPECT_EQ(defaults->loadOutcome(), UserDefaults::LoadOutcome::restored);
        EXPECT_FALSE(s.lostItsSettingsFile());
        EXPECT_EQ(s.historyLimit(), 120);
        EXPECT_EQ(s.lastSeenVersion(), QStringLiteral("1.0 (1)"));
        // The damaged file is kept as it was, beside every earlier one.
        const QStringList after = damagedCopies(path());
        ASSERT_EQ(after.size(), before.size() + 1);
        // Asserted before it is used: for the empty file the contents alone would prove nothing,
        // as a missing copy also reads as empty.
        ASSERT_TRUE(defaults->damagedFileKeptAt().has_value());
        EXPECT_EQ(contents(*defaults->damagedFileKeptAt()), damage);
        for (const QString& name : before)
            EXPECT_TRUE(after.contains(name));
        // The restored settings are back in place for the next start.
        EXPECT_EQ(stored(QStringLiteral("historyLimit")), QJsonValue(120));
    }
}

TEST_F(AppSettingsTest, WithoutAnyReadableCopyTheDefaultsKeepTheLargestHistory)
{
    ExpectLog expected(QStringLiteral("^\\[settings\\] "));
    AppSettings& first = start();
    first.setHistoryLimit(120);
    first.setFontSize(15);
    // Both copies are made unreadable, the file by cutting it short and the last-good copy by text
    // that is not JSON. Either one left intact would lead to restored instead of lost.
    writeFile("{\"historyLimit\": 120,");
    QFile::remove(defaults->lastGoodFilePath());
    {
        QFile lastGood(defaults->lastGoodFilePath());
        ASSERT_TRUE(lastGood.open(QIODevice::WriteOnly));
        lastGood.write("not json either");
    }
    AppSettings& s = start();
    EXPECT_EQ(defaults->loadOutcome(), UserDefaults::LoadOutcome::lost);
    EXPECT_TRUE(s.lostItsSettingsFile());
    // 200 is the largest limit and not the usual 50, so a history collected under the lost
    // settings is not cut. The font size has no such stake and returns to its ordinary 13.
    EXPECT_EQ(s.historyLimit(), 200);
    EXPECT_EQ(s.fontSize(), 13);
    // damagedCopies gives bare names, hence dir.file. The check for an empty list turns a missing
    // copy into a failed comparison, where first() on an empty list would not be allowed.
    EXPECT_EQ(contents(damagedCopies(path()).isEmpty() ? QString() : dir.file(damagedCopies(path()).first())),
        QByteArray("{\"historyLimit\": 120,"));
    // Kept for the next start too, until the user chooses a limit.
    EXPECT_EQ(stored(QStringLiteral("historyLimit")), QJsonValue(200));
    EXPECT_EQ(start().historyLimit(), 200);
    // settings is the object of the start() just above; s belongs to the launch before it.
    settings->setHistoryLimit(60);
    EXPECT_EQ(start().historyLimit(), 60);
}

// A settings file that is gone or emptied lost the settings as surely as a
// damaged one: the last-good copy stands in, and without it a history that
// holds items proves the earlier start, so nothing of it is pruned.
TEST_F(AppSettingsTest, SettingsGoneOrEmptiedTakeTheLastGoodCopyAndNeverPruneAHistory)
{
    // An emptied file is a valid JSON object without settings. It parses, so this loss has to be
    // recognised by what is absent and not by a parse error.
    enum class Loss { deleted, emptied };
    // Takes the path as a parameter because the same two losses are applied to the settings file
    // and to its last-good copy.
    const auto lose = [this](Loss loss, const QString& file) {
        if (loss == Loss::deleted) {
            QFile::remove(file);
            return;
        }
        QFile emptied(file);
        ASSERT_TRUE(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
        emptied.write("{}");
    };
    struct Case {
        Loss file;
        std::optional<Loss> lastGood; // nothing: the last-good copy is kept
        bool historyHoldsItems;
        bool lost;
        // What the launch must use. In the first-start rows nothing has to be stored for it, so
        // the last check of the loop lets an absent key stand for 50.
        qint64 limit;
        Retention retention;
    };
    // Three outcomes: with the last-good copy in place, 120 and seven days return whether or not
    // there is a history. With both files gone and items in the history, the settings count as
    // lost and the widest values apply, 200 and never. With both gone and no items it is a first
    // start with 50 and eight hours.
    const Case cases[] = {
        {Loss::deleted, std::nullopt, true, false, 120, Retention::sevenDays},
        {Loss::emptied, std::nullopt, true, false, 120, Retention::sevenDays},
        {Loss::deleted, std::nullopt, false, false, 120, Retention::sevenDays},
        {Loss::deleted, Loss::deleted, true, true, 200, Retention::never},
        {Loss::emptied, Loss::emptied, true, true, 200, Retention::never},
        {Loss::deleted, Loss::emptied, true, true, 200, Retention::never},
        // No settings and no history: a first start.
        {Loss::deleted, Loss::deleted, false, false, 50, Retention::eightHours},
        {Loss::emptied, Loss::emptied, false, false, 50, Retention::eightHours},
    };
    ExpectLog expected(QStringLiteral("^\\[settings\\] "));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "file " << int(c.file) << ", last-good " << (c.lastGood ? int(*c.lastGood) : -1)
                                        << ", history " << c.historyHoldsItems);
        // Set before start(), because the launch is what asks for it. The setup launch finds
        // whatever the round before left on disk; that does not matter, as it assigns each value
        // the round checks.
        historyHoldsItems = false;
        AppSettings& first = start();
        first.setHistoryLimit(120);
        first.setHistoryRetention(Retention::sevenDays);
        first.setLastSeenVersion(QStringLiteral("1.0 (1)"));
        lose(c.file, path());
        if (c.lastGood)
            lose(*c.lastGood, defaults->lastGoodFilePath());
        // Changed between the two launches, so that the second one alone sees a history that
        // outlived its settings.
        historyHoldsItems = c.historyHoldsItems;
        AppSettings& s = start();
        EXPECT_EQ(s.lostItsSettingsFile(), c.lost);
        EXPECT_EQ(s.historyLimit(), c.limit);
        EXPECT_EQ(s.historyRetention(), c.retention);
        // The version comes back only from a last-good copy. It is the one value here that has no
        // protective replacement: once both files are gone it is empty, even where the history is
        // shielded.
        EXPECT_EQ(s.lastSeenVersion(), c.lastGood ? QString() : QStringLiteral("1.0 (1)"));
        if (!c.lastGood) {
            EXPECT_EQ(defaults->loadOutcome(), UserDefaults::LoadOutcome::restored);
        }
        // Kept for the next start.
        EXPECT_EQ(stored(QStringLiteral("historyLimit")).value_or(QJsonValue(50)), QJsonValue(qint64(c.limit)));
    }
}

TEST_F(AppSettingsTest, UnreadableFileFallsBackToTheLastGoodCopyAndAFailedWriteIsReportedOnce)
{
    ExpectLog expected(QStringLiteral("^\\[settings\\] "));
    start().setHistoryLimit(150);
    // A folder in the file's place can be neither read nor replaced.
    ASSERT_TRUE(QFile::remove(path()));
    // A folder blocks the write for whoever runs the test, whereas permission bits would not stop
    // a privileged user.
    ASSERT_TRUE(QDir().mkdir(path()));
    QStringList reports;
    AppSettings& s = start();
    // Set after start(), yet the count below is 1 before anything has been assigned: a failure met
    // while loading is passed on to a handler that arrives later.
    defaults->setWriteFailureHandler([&reports](const QString& message) { reports.append(message); });
    EXPECT_EQ(defaults->loadOutcome(), UserDefaults::LoadOutcome::restored);
    EXPECT_EQ(s.historyLimit(), 150);
    EXPECT_TRUE(damagedCopies(path()).isEmpty()) << "nothing damaged to keep";
    // The failure to put the restored settings back was reported at once.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().contains(path())) << reports.first().toStdString();
    // These two writes fail as well. They must add no report, and the assigned values must still
    // hold in memory.
    s.setHistoryLimit(90);
    s.setFontSize(14);
    EXPECT_EQ(reports.size(), 1) << "told once, not at every write";
    EXPECT_EQ(s.historyLimit(), 90) << "kept in memory for this run";
}

TEST_F(AppSettingsTest, TheSettingsFolderIsCreatedForTheOwnerOnly)
{
    // Two folders are missing here, so the check covers the one created on the way as well as the
    // one that holds the file.
    const QString nested = dir.file(QStringLiteral("config/Stovary/defaults.json"));
    // Made directly and not by start(), since the path differs from the one the fixture uses. The
    // write below is what creates the folders, the file and its copy.
    UserDefaults created(nested);
    ASSERT_TRUE(created.setValue(QStringLiteral("fontSize"), 14));
    for (const QString& folder : {dir.file(QStringLiteral("config")), dir.file(QStringLiteral("config/Stovary"))})
        EXPECT_EQ(mode(folder), 0700) << folder.toStdString();
    EXPECT_EQ(mode(nested), 0600);
    EXPECT_EQ(mode(created.lastGoodFilePath()), 0600);
    // The last-good copy is itself a complete settings file: opened as one, it gives the value
    // just written.
    EXPECT_EQ(UserDefaults(created.lastGoodFilePath()).integerValue(QStringLiteral("fontSize")), 14);
}

// The setter rule, property by property: an equal assignment writes and
// runs the side effect without a change signal; a different one signals once.
TEST_F(AppSettingsTest, EveryAssignmentWritesAndRunsItsSideEffectButSignalsOnlyAChange)
{
    // Describes one property: its change signal, a value to assign, the JSON form that value takes
    // in the file, and the name of the notification, empty if none is posted.
    struct Case {
        const char* property;
        Signal changed;
        // Must differ from the value the property has at that point, because the loop expects
        // exactly one change signal for it.
        QVariant other;
        QJsonValue storedOther;
        QString notification;
    };
    // Enums are stored by their raw value, so a retention of never is stored as 0. A changed
    // doubleTapModifier posts activationModeChanged, the notification it shares with
    // activationMode.
    const Case cases[] = {
        {"historyLimit", &AppSettings::historyLimitChanged, qint64(120), 120, {}},
        {"historyRetention", &AppSettings::historyRetentionChanged, QVariant::fromValue(Retention::never), 0, {}},
        {"fontSize", &AppSettings::fontSizeChanged, 15.0, 15.0, {}},
        {"codeTheme", &AppSettings::codeThemeChanged, QStringLiteral("Xcode"), QStringLiteral("Xcode"),
            QStringLiteral("codeThemeChanged")},
        {"useLiquidGlass", &AppSettings::useLiquidGlassChanged, false, false, QStringLiteral("liquidGlassSettingChanged")},
        {"detectCode", &AppSettings::detectCodeChanged, false, false, QStringLiteral("detectCodeSettingChanged")},
        {"filterAdultContent", &AppSettings::filterAdultContentChanged, false, false, {}},
        {"filterPasswords", &AppSettings::filterPasswordsChanged, false, false, {}},
        {"filterSecrets", &AppSettings::filterSecretsChanged, false, false, {}},
        {"clearSecretsFromClipboard", &AppSettings::clearSecretsFromClipboardChanged, false, false, {}},
        {"removeTrackingParameters", &AppSettings::removeTrackingParametersChanged, true, true, {}},
        {"excludedURLPatterns", &AppSettings::excludedURLPatternsChanged, QStringLiteral("bank"), QStringLiteral("bank"),
            {}},
        {"excludedAppBundleIDs", &AppSettings::excludedAppBundleIDsChanged, QStringList{QStringLiteral("x.desktop")},
            QJsonArray{QStringLiteral("x.desktop")}, {}},
        {"codeFontFamily", &AppSettings::codeFontFamilyChanged, QStringLiteral("DejaVu Sans Mono"),
            QStringLiteral("DejaVu Sans Mono"), {}},
        {"hasExplainedPasteAccess", &AppSettings::hasExplainedPasteAccessChanged, true, true, {}},
        {"activationMode", &AppSettings::activationModeChanged, QVariant::fromValue(Mode::doubleTap),
            QStringLiteral("doubleTap"), QStringLiteral("activationModeChanged")},
        {"doubleTapModifier", &AppSettings::doubleTapModifierChanged, QVariant::fromValue(Modifier::command),
            QStringLiteral("command"), QStringLiteral("activationModeChanged")},
        {"filesViewMode", &AppSettings::filesViewModeChanged, QVariant::fromValue(ViewMode::grid), QStringLiteral("grid"),
            {}},
        {"mediaViewMode", &AppSettings::mediaViewModeChanged, QVariant::fromValue(ViewMode::grid), QStringLiteral("grid"),
            {}},
        {"colorsViewMode", &AppSettings::colorsViewModeChanged, QVariant::fromValue(ViewMode::grid), QStringLiteral("grid"),
            {}},
        {"colorFormatOrder", &AppSettings::colorFormatOrderChanged, QStringList{QStringLiteral("rgb")},
            QJsonArray{QStringLiteral("rgb")}, {}},
        {"disabledColorFormats", &AppSettings::disabledColorFormatsChanged,
            QVariant::fromValue(QSet<QString>{QStringLiteral("lab")}), QJsonArray{QStringLiteral("lab")}, {}},
        {"lastSeenVersion", &AppSettings::lastSeenVersionChanged, QStringLiteral("2.0 (1)"), QStringLiteral("2.0 (1)"), {}},
        {"updatePending", &AppSettings::updatePendingChanged, true, true, {}},
        {"openPanelAfterUpdate", &AppSettings::openPanelAfterUpdateChanged, true, true, {}},
        {"debugShowTimestamps", &AppSettings::debugShowTimestampsChanged, true, true, {}},
        {"debugShowCodeConfidenceLabels", &AppSettings::debugShowCodeConfidenceLabelsChanged, true, true, {}},
    };
    AppSettings& s = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        const QString key = QString::fromLatin1(c.property);
        // The counter and the recorder are made anew for each row, so an earlier property cannot
        // add to their counts, though the settings object is the same throughout.
        SignalCounter changed(&s, c.changed);
        NotificationRecorder posted;

        // With the file gone, a key found afterwards must have been written by the equal
        // assignment that follows.
        QFile::remove(path());
        // Assigns the property its own current value. setProperty returns false for a name the
        // class does not declare, so the assertion also catches a misspelt row.
        ASSERT_TRUE(s.setProperty(c.property, s.property(c.property)));
        EXPECT_EQ(changed.count(), 0);
        EXPECT_TRUE(stored(key).has_value()) << "an equal assignment is written too";
        EXPECT_EQ(posted.count(c.notification), c.notification.isEmpty() ? 0 : 1);

        posted.clear();
        ASSERT_TRUE(s.setProperty(c.property, c.other));
        // The counter is not reset between the two assignments: the first added 0, so 1 belongs to
        // the second.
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

    // The first two edits change nothing, one by removing a name that is not in the list, the
    // other by doing nothing. They must still signal and write, since an edit in place is not
    // compared with the value before it.
    s.editExcludedAppBundleIDs([](QStringList& ids) { ids.removeAll(QStringLiteral("not there")); });
    s.editColorFormatOrder([](QStringList&) {});
    s.editDisabledColorFormats([](QSet<QString>& set) { set.insert(QStringLiteral("hex")); });

    EXPECT_EQ(apps.count(), 1);
    EXPECT_EQ(order.count(), 1);
    EXPECT_EQ(disabled.count(), 1);
    // An emptied list is stored as an empty array and not left out, and the untouched order is
    // written in full, although it was just the default until now.
    EXPECT_EQ(stored(QStringLiteral("excludedAppBundleIDs")), QJsonValue(QJsonArray()));
    EXPECT_EQ(stored(QStringLiteral("colorFormatOrder")), QJsonValue(QJsonArray::fromStringList(allFormats)));
    EXPECT_EQ(stored(QStringLiteral("disabledColorFormats")), QJsonValue(QJsonArray{QStringLiteral("hex")}));
}

TEST_F(AppSettingsTest, CodeThemeEmptiesTheLineCacheBeforeItsNotificationAndRejectsUnknownNames)
{
    AppSettings& s = start();
    QStringList events;
    // The hook and the observer append to one list, which makes their order visible. An observer
    // that redraws on the notification would otherwise still find lines cached under the theme
    // before.
    s.setHighlightLineCacheReset([&events] { events.append(QStringLiteral("reset")); });
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("codeThemeChanged"), &s, [&events](const QVariantMap&) { events.append(QStringLiteral("posted")); });

    // The same theme as before: an equal assignment runs both side effects too.
    s.setCodeTheme(QStringLiteral("GitHub"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("reset"), QStringLiteral("posted")}));

    events.clear();
    // An unknown name stops before the cache and the notification, and the theme in use stays.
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
    // The two kinds of fresh state differ on disk. The debug switch is written but not read back
    // at the next launch; the banner is not written at all.
    EXPECT_EQ(stored(QStringLiteral("debugShowTimestamps")), QJsonValue(true));
    EXPECT_FALSE(stored(QStringLiteral("showUpdateSuccessBanner")).has_value());

    // The same file is loaded again, so the stored true of debugShowTimestamps is there to be
    // ignored.
    const AppSettings& second = start();
    EXPECT_FALSE(second.showUpdateSuccessBanner());
    EXPECT_FALSE(second.isUpdateReady());
    EXPECT_FALSE(second.debugShowTimestamps());
}

TEST(AppSettingsEnums, RawValuesRoundTripAndOnlyExactTextsParse)
{
    // The loops go over the lists the class publishes, so a new enumerator is covered as soon as
    // it is added to its list.
    for (const auto value : AppSettings::allHistoryRetentions)
        EXPECT_EQ(AppSettings::historyRetentionFromRawValue(AppSettings::rawValue(value)), value);
    for (const auto value : AppSettings::allActivationModes)
        EXPECT_EQ(AppSettings::activationModeFromRawValue(AppSettings::rawValue(value)), value);
    for (const auto value : AppSettings::allDoubleTapModifiers)
        EXPECT_EQ(AppSettings::doubleTapModifierFromRawValue(AppSettings::rawValue(value)), value);
    for (const auto value : AppSettings::allColumnViewModes)
        EXPECT_EQ(AppSettings::columnViewModeFromRawValue(AppSettings::rawValue(value)), value);

    // These raw values are what settings files contain. Changed, they would make values already
    // stored read as unknown and fall back.
    EXPECT_EQ(AppSettings::rawValue(Retention::sevenDays), 604800);
    EXPECT_EQ(AppSettings::rawValue(Mode::doubleTap), QStringLiteral("doubleTap"));
    EXPECT_EQ(AppSettings::rawValue(Modifier::control), QStringLiteral("control"));
    // 3600 is a plausible number of seconds but not one of the choices. The texts fail for a
    // capital letter, for a leading space and for being null; nothing is trimmed or folded before
    // the comparison.
    EXPECT_FALSE(AppSettings::historyRetentionFromRawValue(3600));
    EXPECT_FALSE(AppSettings::activationModeFromRawValue(QStringLiteral("Shortcut")));
    EXPECT_FALSE(AppSettings::doubleTapModifierFromRawValue(QStringLiteral(" option")));
    EXPECT_FALSE(AppSettings::columnViewModeFromRawValue(QString()));
}

TEST_F(AppSettingsTest, TheUserIsToldWhatBecameOfDamagedSettings)
{
    ExpectLog expected(QStringLiteral("^\\[settings\\] "));
    start();
    EXPECT_FALSE(SettingsProblemAlert::afterLoading(*defaults).has_value()) << "nothing to tell after a clean read";

    // The assignment saves, which leaves a last-good copy for the next launch to restore from.
    start().setHistoryLimit(120);
    writeFile("{,");
    start();
    auto restored = SettingsProblemAlert::afterLoading(*defaults);
    ASSERT_TRUE(restored.has_value());
    // Fragments of the message are checked, so its wording can change around them. The name of the
    // damaged file must be in it, because the user has no other hint here where the old settings
    // went.
    EXPECT_TRUE(restored->informativeText.contains(QStringLiteral("last saved")));
    EXPECT_TRUE(restored->informativeText.contains(QFileInfo(*defaults->damagedFileKeptAt()).fileName()));

    // The launch before had put readable settings back, so the file is damaged once more, and this
    // time the last-good copy goes too.
    writeFile("{,");
    QFile::remove(defaults->lastGoodFilePath());
    start();
    auto lost = SettingsProblemAlert::afterLoading(*defaults);
    ASSERT_TRUE(lost.has_value());
    EXPECT_TRUE(lost->informativeText.contains(QStringLiteral("default settings")));
    // The number told to the user is the limit that lost settings fall back to, so the two have to
    // be changed together.
    EXPECT_TRUE(lost->informativeText.contains(QStringLiteral("200 items")));
}
