#pragma once

#include <QString>

#include <optional>

// How the History tab's maximum-items field turns typing into the setting:
// the field keeps at most three numeric characters, and ending its editing
// stores the typed number pulled into 50...200.
class HistoryLimitRule {
public:
    static constexpr qint64 minimum = 50;
    static constexpr qint64 maximum = 200;
    static constexpr qint64 step = 10;
    static constexpr int maxFieldCharacters = 3;

    // The characters of text that are numeric in the Unicode sense (other
    // scripts' digits and fractions included), in order, at most three.
    static QString filterFieldText(const QString& text);
    // An optional "+" or "-" and at least one ASCII digit, nothing else,
    // within the 64-bit range; nothing otherwise.
    static std::optional<qint64> parse(const QString& text);
    // The limit to store when the field's editing ends with text while
    // current is in force: the parsed value clamped, else current.
    static qint64 committedLimit(const QString& text, qint64 current);
    // One stepper press from value (up or down): a step of ten, stopped at
    // the bounds; a value already outside them never moves further out.
    static qint64 stepped(qint64 value, bool up);
};
