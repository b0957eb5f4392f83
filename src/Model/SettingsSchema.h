#pragma once

#include "Model/AppSettings.h"

#include <QJsonValue>
#include <QTimeZone>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstddef>
#include <vector>

// Every persisted setting, declared once: its key (the name of the
// AppSettings property that reads it), its type, its default and what a
// stored value must satisfy. AppSettings reads and writes each setting
// through its declaration; nothing else reads these keys.
namespace SettingsSchema {

struct Flag {
    QString key;
    bool fallback;
};

// A whole number kept within minimum...maximum. A stored value that is no
// count at all (another type, a fraction, zero or less) reads as unusable.
struct Count {
    QString key;
    qint64 fallback;
    qint64 minimum;
    qint64 maximum;
    qint64 unusable;
};

// A number kept within minimum...maximum.
struct Measure {
    QString key;
    double fallback;
    double minimum;
    double maximum;
};

// A text; when allowed is not empty, only one of its members.
struct Text {
    QString key;
    QString fallback;
    QStringList allowed;
};

struct TextList {
    QString key;
    QStringList fallback;
};

struct TextSet {
    QString key;
    QSet<QString> fallback;
};

// One case of an enum, stored as its raw value (AppSettings::rawValue).
template <typename Enum, std::size_t N> struct Choice {
    QString key;
    Enum fallback;
    std::array<Enum, N> cases;
};
// Spelt out for compilers that deduce no template arguments of an aggregate.
template <typename Enum, std::size_t N> Choice(QString, Enum, std::array<Enum, N>) -> Choice<Enum, N>;

// An instant stored as seconds since origin; nothing further from origin
// than latest is accepted (larger numbers overflow the clock).
struct Instant {
    QString key;
    QDateTime origin;
    QDateTime latest;
};

// A stored limit nobody could have chosen says nothing of the history the
// user wants kept, so it keeps as many items as the largest limit.
inline const Count historyLimit{QStringLiteral("historyLimit"), 50, 50, 200, 200};
inline const Choice historyRetention{
    QStringLiteral("historyRetention"), AppSettings::HistoryRetention::eightHours, AppSettings::allHistoryRetentions};
inline const Measure fontSize{QStringLiteral("fontSize"), 13, 10, 16};
inline const Text codeTheme{QStringLiteral("codeTheme"), AppSettings::defaultCodeTheme(), AppSettings::codeThemeNames()};
inline const Instant captureResumesAt{QStringLiteral("captureResumesAt"),
    QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()), AppSettings::distantFuture()};
inline const Flag useLiquidGlass{QStringLiteral("useLiquidGlass"), true};
inline const Flag detectCode{QStringLiteral("detectCode"), true};
inline const Flag filterAdultContent{QStringLiteral("filterAdultContent"), true};
inline const Flag filterPasswords{QStringLiteral("filterPasswords"), true};
inline const Flag filterSecrets{QStringLiteral("filterSecrets"), true};
inline const Flag clearSecretsFromClipboard{QStringLiteral("clearSecretsFromClipboard"), true};
inline const Flag removeTrackingParameters{QStringLiteral("removeTrackingParameters"), false};
inline const Text excludedURLPatterns{QStringLiteral("excludedURLPatterns"), QString(), {}};
inline const TextList excludedAppBundleIDs{QStringLiteral("excludedAppBundleIDs"), {}};
inline const Text codeFontFamily{QStringLiteral("codeFontFamily"), QString(), {}};
inline const Flag hasExplainedPasteAccess{QStringLiteral("hasExplainedPasteAccess"), false};
// Its default is worked out from the keyboard set-up when nothing valid is
// stored (AppSettings::defaultActivationMode), and then stored.
inline const Choice activationMode{
    QStringLiteral("activationMode"), AppSettings::ActivationMode::shortcut, AppSettings::allActivationModes};
inline const Choice doubleTapModifier{
    QStringLiteral("doubleTapModifier"), AppSettings::DoubleTapModifier::option, AppSettings::allDoubleTapModifiers};
inline const Choice filesViewMode{
    QStringLiteral("filesViewMode"), AppSettings::ColumnViewMode::list, AppSettings::allColumnViewModes};
inline const Choice mediaViewMode{
    QStringLiteral("mediaViewMode"), AppSettings::ColumnViewMode::list, AppSettings::allColumnViewModes};
inline const Choice colorsViewMode{
    QStringLiteral("colorsViewMode"), AppSettings::ColumnViewMode::list, AppSettings::allColumnViewModes};
inline const TextList colorFormatOrder{QStringLiteral("colorFormatOrder"), AppSettings::colorFormatNames()};
inline const TextSet disabledColorFormats{QStringLiteral("disabledColorFormats"), {}};
inline const Text lastSeenVersion{QStringLiteral("lastSeenVersion"), QString(), {}};
inline const Flag updatePending{QStringLiteral("updatePending"), false};
inline const Flag openPanelAfterUpdate{QStringLiteral("openPanelAfterUpdate"), false};
// Written on assignment, never read back: every start begins with them off.
inline const Flag debugShowTimestamps{QStringLiteral("debugShowTimestamps"), false};
inline const Flag debugShowCodeConfidenceLabels{QStringLiteral("debugShowCodeConfidenceLabels"), false};

// The key, the default and what a stored value of the wrong type reads as,
// all as the property reads them, of every setting read back at start.
struct Declared {
    QString key;
    QVariant fallback;
    QVariant wrongTyped = fallback;
};
const std::vector<Declared>& readAtStart();

// The stored form of a value.
QJsonValue stored(bool value);
QJsonValue stored(qint64 value);
QJsonValue stored(double value);
QJsonValue stored(const QString& value);
QJsonValue stored(const QStringList& value);
QJsonValue stored(const QSet<QString>& value);
template <typename Enum> QJsonValue stored(Enum value) requires std::is_enum_v<Enum>
{
    return QJsonValue(AppSettings::rawValue(value));
}

} // namespace SettingsSchema
