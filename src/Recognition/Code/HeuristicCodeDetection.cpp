#include "Recognition/Code/HeuristicCodeDetection.h"

#include "Recognition/Code/TextLength.h"

#include <algorithm>

namespace {

constexpr qsizetype maxLines = 100;
constexpr qsizetype maxLineLength = 500;

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == 0x0B || u == 0x0C || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Lone surrogates become replacement characters, so the lines are valid
// UTF-16 and the searches can skip checking them again and again.
QString validUtf16(const QString& line)
{
    return QStringView(line).isValidUtf16() ? line : QString::fromUtf8(line.toUtf8());
}

// The first 100 lines of the text, each cut to 500 characters.
QStringList keptLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size() && lines.size() < maxLines; ++i) {
        if (i == text.size() || isLineBreak(text[i])) {
            lines.append(validUtf16(TextLength::leftCharacters(text.mid(start, i - start), maxLineLength)));
            start = i + 1;
        }
    }
    return lines;
}

int threshold(qsizetype length)
{
    return length <= 100 ? 5 : length <= 300 ? 8 : 12;
}

} // namespace

const HeuristicCodeDetection& HeuristicCodeDetection::shared()
{
    static const HeuristicCodeDetection instance(HeuristicPatternTable::standard());
    return instance;
}

HeuristicCodeDetection::HeuristicCodeDetection(const HeuristicPatternTable& table)
{
    genericPatterns_ = compile(table.generic);
    for (const auto& language : table.languages)
        languages_.push_back({language.name, compile(language.rows)});
}

std::vector<HeuristicCodeDetection::CompiledPattern> HeuristicCodeDetection::compile(
    const std::vector<HeuristicPatternTable::Row>& rows)
{
    std::vector<CompiledPattern> compiled;
    for (const auto& row : rows) {
        // Multi-line mode lets one search over the joined lines stand in for
        // a search of each line; see score().
        WholeMatchPattern regex(row.pattern);
        if (!regex.isValid()) {
            invalidPatterns_.append(row.pattern);
            continue;
        }
        compiled.push_back({std::move(regex), row.points, row.nearTop, row.proseLike});
    }
    return compiled;
}

// Points of the patterns that match at least one of the lines (near-top
// patterns: one of the first `window` lines). A match inside one line of the
// joined text is a match of that line, and a line's match is found in the
// joined text too, so only a match that spans a line break needs the slower
// search line by line.
HeuristicCodeDetection::Score HeuristicCodeDetection::score(const std::vector<CompiledPattern>& patterns, const Lines& lines)
{
    // keptLines() made the lines valid UTF-16.
    Score total;
    for (const auto& pattern : patterns) {
        const QString& subject = pattern.nearTop ? lines.top : lines.joined;
        const auto match = pattern.regex.match(subject);
        if (!match)
            continue;
        const qsizetype lineBreak = subject.indexOf(QLatin1Char('\n'), match->first);
        bool matched = lineBreak == -1 || lineBreak >= match->second;
        const qsizetype searched = pattern.nearTop ? std::min(lines.window, lines.kept.size()) : lines.kept.size();
        for (qsizetype i = 0; !matched && i < searched; ++i)
            matched = pattern.regex.match(lines.kept[i]).has_value();
        if (!matched)
            continue;
        total.total += pattern.points;
        if (!pattern.proseLike)
            total.firm += pattern.points;
    }
    return total;
}

HeuristicCodeDetection::HeuristicResult HeuristicCodeDetection::analyze(const QString& text) const
{
    Lines lines;
    lines.kept = keptLines(text);
    lines.window = lines.kept.size() < 50 ? 5 : lines.kept.size() / 10;
    lines.joined = lines.kept.join(QLatin1Char('\n'));
    lines.top = lines.kept.mid(0, lines.window).join(QLatin1Char('\n'));
    const int generic = score(genericPatterns_, lines).total;
    const CompiledLanguage* best = nullptr;
    int bestScore = 0;
    int bestFirm = 0;
    for (const auto& language : languages_) {
        const Score own = score(language.patterns, lines);
        if (generic + own.total > bestScore) {
            bestScore = generic + own.total;
            bestFirm = own.firm;
            best = &language;
        }
    }
    if (!best)
        return {};
    const int needed = threshold(TextLength::characters(text, 301));
    if (bestScore < needed)
        return {false, best->name, 0, bestScore};
    // Without its prose-like rows the text would not be code.
    const bool needsConfirmation = generic + bestFirm < needed;
    return {true, best->name, std::min(4 * bestScore + 55, 95), bestScore, needsConfirmation};
}
