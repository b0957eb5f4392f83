#include "Recognition/Color/ColorPattern.h"

ColorPattern::ColorPattern(QStringView pattern, Case letterCase)
{
    // Unicode properties make \s and \d follow Unicode, as the patterns were
    // written for. anchoredPattern() pins the end to the very end of the text,
    // so "$" cannot match before a final line break.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (letterCase == Case::insensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    regex_ = QRegularExpression(QRegularExpression::anchoredPattern(pattern), options);
    caseInsensitive_ = letterCase == Case::insensitive;
    if (pattern.size() > 1 && pattern.front() == u'^' && pattern[1].isLetter())
        leadingLetter_ = pattern[1];
    valid_ = regex_.isValid();
    if (valid_)
        regex_.optimize();
}

std::optional<QRegularExpressionMatch> ColorPattern::match(const QString& text) const
{
    if (!valid_ || text.isEmpty())
        return std::nullopt;
    if (!leadingLetter_.isNull()) {
        const bool leads =
            caseInsensitive_ ? text.front().toCaseFolded() == leadingLetter_.toCaseFolded() : text.front() == leadingLetter_;
        if (!leads)
            return std::nullopt;
    }
    QRegularExpressionMatch found = regex_.match(text);
    if (!found.hasMatch())
        return std::nullopt;
    return found;
}
