#pragma once

#include <QDateTime>
#include <QString>

// How long ago an item was captured, in the short relative form of the
// user's locale ("5 min", "2 hr", "3 days"): the formatter's text with
// " ago", a leading "in " and a trailing "." removed.
namespace RelativeTimestamp {

// The text of date relative to now. locale is an ICU locale name; empty
// means the process's default locale.
QString text(const QDateTime& date, const QDateTime& now, const QByteArray& locale = {});

// The three edits applied to whatever the formatter produced.
QString trimmed(QString formatted);

} // namespace RelativeTimestamp
