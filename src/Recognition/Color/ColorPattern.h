#pragma once

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QStringView>

#include <optional>

// One notation's regular expression, compiled when the object is built (the
// recognisers hold theirs as function-local statics, so that happens once, on
// first use, and thread-safely). It must match the whole text. An expression
// that fails to compile is kept as absent and never matches. A pattern that
// opens with a letter is not run on a text that starts otherwise, so long
// texts that are no colour cost next to nothing.
class ColorPattern {
public:
    enum class Case { sensitive, insensitive };

    ColorPattern(QStringView pattern, Case letterCase);

    std::optional<QRegularExpressionMatch> match(const QString& text) const;

private:
    QRegularExpression regex_;
    bool valid_ = false;
    bool caseInsensitive_ = false;
    QChar leadingLetter_; // null when the pattern opens otherwise
};
