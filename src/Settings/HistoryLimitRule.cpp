/*
 * Turns typed text and stepper presses into a history limit, using pure functions that hold no
 * state.
 */
#include "Settings/HistoryLimitRule.h"

#include <algorithm>

QString HistoryLimitRule::filterFieldText(const QString& text)
{
    QString kept;
    for (const QChar character : text) {
        // Tested before appending: "12a345" gives "123".
        if (kept.size() == maxFieldCharacters)
            break;
        if (character.isNumber())
            kept.append(character);
    }
    return kept;
}

std::optional<qint64> HistoryLimitRule::parse(const QString& text)
{
    qsizetype start = 0;
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        start = 1;
    // Catches both empty text and a lone sign.
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    // QString::toLongLong also accepts spaces and other digit forms, so the
    // shape is checked above and only the range is left to it.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

qint64 HistoryLimitRule::committedLimit(const QString& text, qint64 current)
{
    // The field filter lets through characters such as "½" that parse rejects; current is then
    // returned unclamped.
    const auto value = parse(text);
    if (!value)
        return current;
    return std::clamp(*value, minimum, maximum);
}

qint64 HistoryLimitRule::stepped(qint64 value, bool up)
{
    // The bounds widen to include value: 195 up gives 200, 30 down stays 30, and 250 down gives
    // 240.
    return std::clamp(up ? value + step : value - step, std::min(value, minimum), std::max(value, maximum));
}
