/*
 * Words the distance between two times through ICU. The signed seconds become an amount in one
 * unit, a formatter kept per locale turns that into text, and trimmed strips the English direction
 * words and the final dot. A failure in ICU gives an empty string.
 */
#include "Panel/Rows/RelativeTimestamp.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <QHash>

#include <cmath>
#include <memory>

namespace {

// The largest unit whose whole amount is at least one.
struct Amount {
    double value;
    URelativeDateTimeUnit unit;
};

Amount amountOf(qint64 seconds)
{
    // The sign survives and fractions are cut towards zero: -90 seconds is -1 minute, 3599 seconds
    // is 59 minutes. Months count 30 days and years 365, so 29 days are 4 weeks and 364 days are
    // 12 months.
    const double s = double(seconds);
    const double magnitude = std::abs(s);
    if (magnitude < 60)
        return {s, UDAT_REL_UNIT_SECOND};
    if (magnitude < 3600)
        return {std::trunc(s / 60), UDAT_REL_UNIT_MINUTE};
    if (magnitude < 86400)
        return {std::trunc(s / 3600), UDAT_REL_UNIT_HOUR};
    if (magnitude < 7 * 86400)
        return {std::trunc(s / 86400), UDAT_REL_UNIT_DAY};
    if (magnitude < 30 * 86400)
        return {std::trunc(s / (7 * 86400)), UDAT_REL_UNIT_WEEK};
    if (magnitude < 365 * 86400)
        return {std::trunc(s / (30 * 86400)), UDAT_REL_UNIT_MONTH};
    return {std::trunc(s / (365 * 86400)), UDAT_REL_UNIT_YEAR};
}

// One formatter per locale, made on first use (GUI thread only).
icu::RelativeDateTimeFormatter* formatter(const QByteArray& locale)
{
    static QHash<QByteArray, std::shared_ptr<icu::RelativeDateTimeFormatter>> formatters;
    auto it = formatters.find(locale);
    if (it == formatters.end()) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale icuLocale = locale.isEmpty() ? icu::Locale::getDefault() : icu::Locale(locale.constData());
        auto made = std::make_shared<icu::RelativeDateTimeFormatter>(
            icuLocale, nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, status);
        // A failed formatter is stored as null, so the same locale is not tried again and text
        // keeps returning an empty string for it.
        if (U_FAILURE(status))
            made.reset();
        it = formatters.insert(locale, made);
    }
    return it->get();
}

} // namespace

namespace RelativeTimestamp {

QString trimmed(QString formatted)
{
    // " ago" must go first, since only then is the dot of "5 min. ago" the last character and the
    // result "5 min".
    formatted.remove(QStringLiteral(" ago"));
    if (formatted.startsWith(QStringLiteral("in ")))
        formatted.remove(0, 3);
    if (formatted.endsWith(u'.'))
        formatted.chop(1);
    return formatted;
}

QString text(const QDateTime& date, const QDateTime& now, const QByteArray& locale)
{
    auto* relative = formatter(locale);
    if (!relative)
        return {};
    // secsTo is negative for a past date, which is how ICU expects the past.
    const Amount amount = amountOf(now.secsTo(date));
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    relative->formatNumeric(amount.value, amount.unit, out, status);
    if (U_FAILURE(status))
        return {};
    // Both types hold UTF-16, so the units are copied as they are, with the length given
    // explicitly.
    return trimmed(QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length()));
}

} // namespace RelativeTimestamp
