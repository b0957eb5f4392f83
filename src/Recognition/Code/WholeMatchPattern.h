#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <utility>

struct pcre2_real_code_16;

// A regular expression in QRegularExpression's syntax and engine (PCRE2),
// with Unicode properties and multi-line anchors, whose machine code serves
// whole matches only. QRegularExpression compiles every pattern for both
// kinds of partial match as well, about three times the machine code: over
// the heuristic detector's five hundred patterns some 2.5 MB that nothing
// runs. Matching only reads the pattern, so any thread may match.
class WholeMatchPattern {
public:
    explicit WholeMatchPattern(const QString& pattern);

    bool isValid() const { return code_ != nullptr; }
    // The start and end of the first match in subject, which must be valid
    // UTF-16 (it is not checked again); none for no match or an invalid
    // pattern.
    std::optional<std::pair<qsizetype, qsizetype>> match(QStringView subject) const;

private:
    std::shared_ptr<pcre2_real_code_16> code_;
};
