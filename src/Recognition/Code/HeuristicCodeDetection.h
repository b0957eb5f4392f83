#pragma once

#include "Recognition/Code/HeuristicPatternTable.h"
#include "Recognition/Code/WholeMatchPattern.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Recognises source code by weighted regular-expression patterns: every
// language scores the generic patterns plus its own, the best language wins
// and a length-dependent threshold turns its score into a verdict. The table
// is compiled once; analyze() only reads it, so it runs on any thread.
class HeuristicCodeDetection {
public:
    struct HeuristicResult {
        bool isCode = false;
        std::optional<QString> language;
        int confidence = 0;
        int score = 0;
        // Only prose-like rows made the text code (in practice a short
        // one): the caller asks the content-type model before taking it.
        bool needsConfirmation = false;

        friend bool operator==(const HeuristicResult&, const HeuristicResult&) = default;
    };

    // The detector over the standard table, created once on first use.
    static const HeuristicCodeDetection& shared();

    explicit HeuristicCodeDetection(const HeuristicPatternTable& table);

    HeuristicResult analyze(const QString& text) const;

    // Patterns of the table that did not compile and were left out.
    const QStringList& invalidPatterns() const { return invalidPatterns_; }

private:
    struct CompiledPattern {
        WholeMatchPattern regex;
        int points = 0;
        bool nearTop = false;
        bool proseLike = false;
    };
    struct CompiledLanguage {
        QString name;
        std::vector<CompiledPattern> patterns;
    };

    // The text as analyze() searches it: the kept lines, the near-top window,
    // and both joined by line feeds.
    struct Lines {
        QStringList kept;
        qsizetype window = 5;
        QString joined;
        QString top;
    };

    std::vector<CompiledPattern> compile(const std::vector<HeuristicPatternTable::Row>& rows);
    struct Score {
        int total = 0;
        // Points of the rows that are not prose-like.
        int firm = 0;
    };
    static Score score(const std::vector<CompiledPattern>& patterns, const Lines& lines);

    std::vector<CompiledLanguage> languages_;
    std::vector<CompiledPattern> genericPatterns_;
    QStringList invalidPatterns_;
};
