// The raw values of the setting enums and the fixed name lists.
#include "Model/AppSettings.h"

#include <QTimeZone>

namespace {
// Converts the setting enums to raw values and back, and supplies fixed name lists, default
// choices and the far-off instant that stands for an open-ended pause. The forward direction is
// written out per enum in the rawValue overloads; the reverse searches an array of cases for the
// one whose rawValue equals the input, so each spelling lives in one place. A case left out of its
// array still converts forward but is not found on the way back. Text must match exactly,
// including letter case: "Grid" yields nullopt, "grid" a case.
template <typename Enum, std::size_t N>
std::optional<Enum> caseForRawValue(const std::array<Enum, N>& cases, const QString& raw)
{
    for (const Enum value : cases) {
        if (AppSettings::rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}
} // namespace

qint64 AppSettings::rawValue(HistoryRetention value)
{
    // The enumerator's own number is the raw value, so renumbering a case changes what
    // historyRetentionFromRawValue accepts for it.
    return static_cast<qint64>(value);
}

QString AppSettings::rawValue(ActivationMode value)
{
    switch (value) {
    case ActivationMode::doubleTap:
        return QStringLiteral("doubleTap");
    case ActivationMode::shortcut:
        // Leaves the switch for the shared return below, which also gives a value outside the
        // enumerators a valid text.
        break;
    }
    return QStringLiteral("shortcut");
}

QString AppSettings::rawValue(DoubleTapModifier value)
{
    switch (value) {
    case DoubleTapModifier::command:
        return QStringLiteral("command");
    case DoubleTapModifier::control:
        return QStringLiteral("control");
    case DoubleTapModifier::shift:
        return QStringLiteral("shift");
    case DoubleTapModifier::option:
        break;
    }
    return QStringLiteral("option");
}

QString AppSettings::rawValue(ColumnViewMode value)
{
    // Everything but grid becomes "list"; a third case would need its own text, or the reverse
    // search could not tell it from list.
    return value == ColumnViewMode::grid ? QStringLiteral("grid") : QStringLiteral("list");
}

std::optional<AppSettings::HistoryRetention> AppSettings::historyRetentionFromRawValue(qint64 raw)
{
    // Raw values here are numbers, so the text-based caseForRawValue cannot serve.
    for (const HistoryRetention value : allHistoryRetentions) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

std::optional<AppSettings::ActivationMode> AppSettings::activationModeFromRawValue(const QString& raw)
{
    return caseForRawValue(allActivationModes, raw);
}

Qt::KeyboardModifier AppSettings::modifierKey(DoubleTapModifier value)
{
    switch (value) {
    case DoubleTapModifier::option:
        return Qt::AltModifier;
    case DoubleTapModifier::command:
        // On macOS, Qt by default reports the Command key as ControlModifier and the Control key
        // as MetaModifier, hence the apparent swap.
        return Qt::ControlModifier;
    case DoubleTapModifier::control:
        return Qt::MetaModifier;
    case DoubleTapModifier::shift:
        return Qt::ShiftModifier;
    }
    return Qt::ControlModifier;
}

std::optional<AppSettings::DoubleTapModifier> AppSettings::doubleTapModifierFromRawValue(const QString& raw)
{
    return caseForRawValue(allDoubleTapModifiers, raw);
}

std::optional<AppSettings::ColumnViewMode> AppSettings::columnViewModeFromRawValue(const QString& raw)
{
    return caseForRawValue(allColumnViewModes, raw);
}

const QStringList& AppSettings::codeThemeNames()
{
    // Built once, on the first call; later calls return a reference to the same list.
    static const QStringList names{QStringLiteral("a11y"), QStringLiteral("Atom One"), QStringLiteral("Classic"),
        QStringLiteral("Edge"), QStringLiteral("GitHub"), QStringLiteral("Google"), QStringLiteral("Gradient"),
        QStringLiteral("Grayscale"), QStringLiteral("Harmonic16"), QStringLiteral("Heetch"), QStringLiteral("Horizon"),
        QStringLiteral("Humanoid"), QStringLiteral("iA"), QStringLiteral("ISBL Editor"), QStringLiteral("Kimbie"),
        QStringLiteral("NNFX"), QStringLiteral("Panda Syntax"), QStringLiteral("Papercolor"), QStringLiteral("Paraiso"),
        QStringLiteral("QT Creator"), QStringLiteral("Silk"), QStringLiteral("Solar Flare"), QStringLiteral("Solarized"),
        QStringLiteral("StackOverflow"), QStringLiteral("Standard"), QStringLiteral("Summerfruit"),
        QStringLiteral("Synth Midnight Terminal"), QStringLiteral("Tokyo Night"), QStringLiteral("Unikitty"),
        QStringLiteral("Xcode")};
    return names;
}

QString AppSettings::defaultCodeTheme()
{
    // Must stay spelled as in codeThemeNames to remain one of its entries.
    return QStringLiteral("GitHub");
}

const QStringList& AppSettings::colorFormatNames()
{
    static const QStringList names{QStringLiteral("hex"), QStringLiteral("rgb"), QStringLiteral("hsl"),
        QStringLiteral("hwb"), QStringLiteral("lab"), QStringLiteral("lch"), QStringLiteral("oklab"),
        QStringLiteral("oklch"), QStringLiteral("swiftUI"), QStringLiteral("nsColor"), QStringLiteral("uiColor")};
    return names;
}

QDateTime AppSettings::distantFuture()
{
    // Pause code tests for this instant with ==, so it must be the same on each call; UTC keeps it
    // independent of the local time zone. A pause of 3000 years begun in 2025 would pass 4001, so
    // pauseCapture stores this instant instead and no timer is set.
    return QDateTime(QDate(4001, 1, 1), QTime(0, 0), QTimeZone::utc());
}
