/*
 * Runs each detection as a job on executor_, trying the cheap checks first and the content-type
 * model last. A text that passes the length check is looked up in the cache by key and digest, and
 * on a miss the outcome is stored, whether it is code or not. The cache and its insertion order
 * are touched only by jobs on that executor, which is why they carry no lock; memory pressure
 * posts its trimming there as well. The text tests at the end are static and keep no state, so
 * they can be called without a service.
 */
#include "Recognition/Code/CodeDetectionService.h"

#include "Platform/Core/MemoryPressure.h"
#include "Recognition/Code/GuesslangDetection.h"
#include "Recognition/Code/HeuristicCodeDetection.h"
#include "Recognition/Code/TextLength.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>

#include <farmhash.h>

#include <cmath>
#include <utility>

namespace {

// The longest length any rule asks about: the second model call for "lisp"
// is made only for texts under 1000 characters.
constexpr qsizetype lengthCap = 1000;

// Labels that mean "not code". modelVerdict works on a copy, because it may add the top label for
// a single text.
const QSet<QString>& textLikeLabels()
{
    static const QSet<QString> labels = {"txt", "randombytes", "randomtxt", "csv", "tsv", "markdown", "rst", "eml", "srt",
        "vtt", "sum", "po", "bib", "ignorefile"};
    return labels;
}

// Minimum confidence for particular top labels. Each value is well above the length-based default,
// which applies to labels not listed here.
const QHash<QString, float>& labelThresholds()
{
    static const QHash<QString, float> thresholds = {
        {"batch", 0.75f},
        {"crt", 0.9f},
        {"handlebars", 0.9f},
        {"latex", 0.95f},
        {"lisp", 0.9f},
        {"ocaml", 0.9f},
        {"pascal", 0.95f},
        {"powershell", 0.9f},
        {"r", 0.9f},
        {"snap", 0.9f},
        {"sql", 0.9f},
        {"zig", 0.9f},
        {"ignorefile", 0.95f},
        {"markdown", 0.75f},
        {"rst", 0.9f},
        {"srt", 0.95f},
        {"tsv", 0.9f},
    };
    return thresholds;
}

// Tried from top to bottom, and the first match wins. Each pattern is wrapped in word boundaries,
// so "sh" does not match inside "bash" or "fish".
const std::pair<const char*, const char*> shebangPatterns[] = {
    {"python[0-9.]*", "python"},
    {"node", "javascript"},
    {"ruby", "ruby"},
    {"perl", "perl"},
    {"php", "php"},
    {"swift", "swift"},
    {"bash", "shell"},
    {"zsh", "shell"},
    {"sh", "shell"},
    {"fish", "shell"},
    {"ksh", "shell"},
    {"csh", "shell"},
    {"tcsh", "shell"},
    {"dash", "shell"},
    {"lua", "lua"},
    {"Rscript", "r"},
    {"groovy", "groovy"},
};

float defaultThreshold(qsizetype length)
{
    // Shorter texts get by with less confidence: 100 characters need 0.1, 101 need 0.15 and 301
    // need 0.3.
    return length <= 100 ? 0.1f : length <= 300 ? 0.15f : 0.3f;
}

// The whole piece is one e-mail address, bare or as a "mailto:" link: what
// a link detector reports as a link with the "mailto" scheme.
bool isMailAddress(const QString& piece)
{
    static const QRegularExpression address(
        QStringLiteral("\\A(?:mailto:)?[A-Za-z0-9._%+-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*\\.[A-Za-z]{2,}\\z"));
    return address.match(piece).hasMatch();
}

// Hashes the UTF-16 code units in place, two bytes each, so no converted copy of a long text is
// made.
std::uint64_t fingerprint(const QString& text)
{
    return util::Fingerprint64(reinterpret_cast<const char*>(text.utf16()), std::size_t(text.size()) * 2);
}

int confidenceFrom(float p)
{
    // Tested before rounding, as lround has no defined result for NaN. Infinity and negative
    // values give 0 too, while 0.876 gives 88 and 1.2 is capped at 100.
    if (!std::isfinite(p) || std::signbit(p))
        return 0;
    return int(std::lround(std::min(p * 100.0f, 100.0f)));
}

// Bare brackets standing as words and bracket smileys, which make prose look like Lisp.
QString withoutStrayBrackets(const QString& text)
{
    // Matches a run of brackets after white space or the start. The look-ahead leaves the
    // following character unconsumed, so in "a ) ( b" the space after the first bracket can still
    // introduce the second. The bracket in "(print x)" stays, since a letter follows it.
    static const QRegularExpression bareBrackets(
        QStringLiteral("(^|\\s)[\\])(]+(?=\\s|$|[.,!?])"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression smileys(QStringLiteral("[:;=]-?[\\])(]+"));
    QString cleaned = text;
    cleaned.replace(bareBrackets, QStringLiteral("\\1 "));
    cleaned.replace(smileys, QStringLiteral(" "));
    return cleaned;
}

} // namespace

// The model callback blocks on result(), which happens on this service's executor and not in the
// caller of detect.
CodeDetectionService& CodeDetectionService::shared()
{
    // Lives for the whole process and is never destroyed; its thread stops at
    // quit with every executor's, so no detection runs while the process's own
    // statics are torn down.
    static auto* instance = new CodeDetectionService(
        [](const QString& text, int k) { return MagikaDetectionOpenBlas::shared().detectTopK(text, k).result(); },
        HeuristicCodeDetection::shared());
    return *instance;
}

CodeDetectionService::CodeDetectionService(TopLabels topLabels, const HeuristicCodeDetection& heuristic, CacheKey cacheKey)
    : topLabels_(std::move(topLabels))
    , heuristic_(heuristic)
    , cacheKey_(cacheKey ? std::move(cacheKey) : CacheKey(&fingerprint))
    , executor_(QStringLiteral("CodeDetectionService"))
{
    // Comes after the members are set up, because the handler posts to executor_.
    installMemoryPressureHandler();
}

CodeDetectionService::~CodeDetectionService()
{
    // The handler captures a plain this pointer, so the connection has to be cut before the
    // members go.
    QObject::disconnect(pressureConnection_);
}

QFuture<CodeDetectionService::DetectionResult> CodeDetectionService::detect(const QString& text)
{
    return executor_.submit([this, text] { return detectNow(text); });
}

QFuture<int> CodeDetectionService::cachedResultCount()
{
    return executor_.submit([this] { return int(detectionCache_.size()); });
}

QFuture<void> CodeDetectionService::warmUpDetectors()
{
    return MagikaDetectionOpenBlas::shared()
        .detect(QStringLiteral("warmup"))
        .then([](std::optional<MagikaDetectionOpenBlas::DetectionResult>) {
            // Compiling the pattern table takes tens of milliseconds: here,
            // off the GUI thread, instead of at the first copy.
            HeuristicCodeDetection::shared();
            // Without this wait the returned future would finish while the language model's job
            // was still queued.
            GuesslangDetection::shared().detect(QStringLiteral("warmup")).waitForFinished();
        });
}

// Works through the checks in a fixed order, and the first one that decides ends the search. Texts
// that are too short return an empty result before the cache is touched, so they take up no entry.
CodeDetectionService::DetectionResult CodeDetectionService::detectNow(const QString& text)
{
    const qsizetype length = TextLength::characters(text, lengthCap);
    if (length < minTextLength)
        return {};
    const std::uint64_t key = cacheKey_(text);
    QByteArray digest = digestOf(text);
    // The key is a hash: a hit counts only when the second digest agrees too.
    if (const auto it = detectionCache_.constFind(key); it != detectionCache_.cend() && it->digest == digest)
        return it->result;
    // Makes room by dropping the entry inserted first. A cache hit does not move its key back in
    // the order, so a text in frequent use is evicted like the others.
    if (detectionCache_.size() >= maxCacheSize && !cacheOrder_.empty()) {
        detectionCache_.remove(cacheOrder_.front());
        cacheOrder_.pop_front();
    }
    DetectionResult result;
    if (textIsOnlyLinks(text)) {
        result = {false, std::nullopt, 0, QStringLiteral("txt")};
    } else if (const auto shebang = shebangLanguage(text)) {
        // A recognised shebang line counts as certain, so neither the patterns nor the model are
        // asked.
        result = {true, shebang, 100, shebang};
    } else if (const auto heuristic = heuristic_.analyze(text); heuristic.isCode && heuristic.language) {
        result = {true, heuristic.language, heuristic.confidence, heuristic.language};
        // "Select all from the menu" looks like SQL to the patterns alone:
        // the content-type model has the last word on such a short text.
        if (heuristic.needsConfirmation) {
            // When the model agrees, the patterns' own confidence is kept. A different top label
            // replaces the whole result, and an empty verdict counts as different.
            if (DetectionResult model = modelVerdict(text, length); model.topLabel != heuristic.language)
                result = std::move(model);
        }
    } else {
        result = modelVerdict(text, length);
    }
    store(key, std::move(digest), result);
    return result;
}

// Turns the model's ranked labels into a result. The top label alone decides isCode, while
// language and confidence come from the highest label that is not text-like, so a language can be
// set on a text that is not code.
CodeDetectionService::DetectionResult CodeDetectionService::modelVerdict(const QString& text, qsizetype length)
{
    QList<MagikaDetectionOpenBlas::DetectionResult> labels = topLabels_(text, 10);
    if (labels.isEmpty())
        return {};
    // Prose with loose brackets can rank as Lisp, so the model is asked again without them. The
    // second ranking replaces the first completely, but the threshold below still uses the
    // original length.
    if (labels.first().label == QLatin1String("lisp") && length < lengthCap) {
        const QString cleaned = withoutStrayBrackets(text);
        if (cleaned != text) {
            auto second = topLabels_(cleaned, 10);
            if (!second.isEmpty())
                labels = std::move(second);
        }
    }
    QSet<QString> textLike = textLikeLabels();
    // Treating the top label as text-like forces isCode to false, whatever the model's confidence.
    if (isParentheticalAside(text))
        textLike.insert(labels.first().label);

    DetectionResult result;
    for (const auto& entry : labels) {
        if (!textLike.contains(entry.label)) {
            result.language = entry.label;
            result.confidence = confidenceFrom(entry.confidence);
            break;
        }
    }
    const auto& top = labels.first();
    result.topLabel = top.label;
    const float threshold = labelThresholds().value(top.label, defaultThreshold(length));
    // With "sql" on top at 0.85, the threshold of 0.9 is missed: isCode is false, yet language is
    // "sql" and confidence 85. "python" at 0.12 in 80 characters passes the default of 0.1.
    result.isCode = !textLike.contains(top.label) && top.confidence >= threshold;
    return result;
}

std::optional<QString> CodeDetectionService::shebangLanguage(const QString& text) const
{
    if (!text.startsWith(QLatin1String("#!")))
        return std::nullopt;
    // The first line ends at the earlier of the two line-break characters, or at the end of the
    // text if it has neither.
    qsizetype end = text.size();
    for (const QChar stop : {QChar(u'\n'), QChar(u'\r')})
        if (const qsizetype at = text.indexOf(stop); at != -1 && at < end)
            end = at;
    const QString firstLine = text.left(end);
    for (const auto& [pattern, language] : shebangPatterns) {
        const QRegularExpression expression(QStringLiteral("\\b") + QLatin1String(pattern) + QStringLiteral("\\b"),
            QRegularExpression::UseUnicodePropertiesOption);
        if (expression.isValid() && expression.match(firstLine).hasMatch())
            return QString::fromLatin1(language);
    }
    return std::nullopt;
}

QByteArray CodeDetectionService::digestOf(const QString& text)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Inserts and records the key together, so each cached key is also in cacheOrder_, where eviction
// and trimming find it.
void CodeDetectionService::store(std::uint64_t key, QByteArray digest, const DetectionResult& result)
{
    detectionCache_.insert(key, {std::move(digest), result});
    cacheOrder_.push_back(key);
}

void CodeDetectionService::trimCache()
{
    // Halves the cache, oldest insertions first: 500 entries become 250, and a single entry is
    // dropped.
    const qsizetype target = detectionCache_.size() / 2;
    while (detectionCache_.size() > target && !cacheOrder_.empty()) {
        detectionCache_.remove(cacheOrder_.front());
        cacheOrder_.pop_front();
    }
}

void CodeDetectionService::installMemoryPressureHandler()
{
    MemoryPressure& hub = MemoryPressure::shared();
    // The service is no QObject, so Qt cannot end the connection with it; the handle is kept for
    // the destructor. The handler only posts, which leaves the cache to the executor.
    pressureConnection_ = QObject::connect(
        &hub, &MemoryPressure::pressure, &hub, [this](MemoryPressure::Level) { executor_.post([this] { trimCache(); }); });
}

bool CodeDetectionService::textIsOnlyLinks(const QString& text)
{
    // Pieces are checked as they are found, so a long text that is not a
    // list stops at its first word.
    bool anyPiece = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // The end of the text acts as a last separator, and is tested first so that text[i] is not
        // read there. In "A, B" the comma closes A, the space finds an empty piece and is skipped,
        // and i = 4 closes B.
        const bool separator = i == text.size() || text[i].isSpace() || text[i] == u',' || text[i] == u';';
        if (!separator)
            continue;
        if (i > start) {
            if (!isMailAddress(text.mid(start, i - start)))
                return false;
            anyPiece = true;
        }
        start = i + 1;
    }
    // False for an empty text or one made of separators alone.
    return anyPiece;
}

bool CodeDetectionService::isParentheticalAside(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A bracketed remark of up to 39 characters, such as "(see page 4)". Something like "(car '(1
    // 2))" is excluded by the structure check.
    return TextLength::characters(trimmed, parentheticalAsideMaxLength) < parentheticalAsideMaxLength
        && trimmed.startsWith(QLatin1Char('(')) && trimmed.endsWith(QLatin1Char(')')) && !hasCodeLikeStructure(trimmed);
}

// Looks for nested brackets, or a quote or backtick where an expression would begin. "(f (x))"
// reaches depth 2 and counts, while the apostrophe in "(don't)" follows a letter and does not.
// Bracket kinds are not paired: any closing one lowers the depth.
bool CodeDetectionService::hasCodeLikeStructure(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int depth = 0;
    // Starting from a space lets a quote at the very beginning count as well.
    QString previous = QStringLiteral(" ");
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QString character = text.mid(start, end - start);
        start = end;
        if (character == u"(" || character == u"[" || character == u"{") {
            if (++depth > 1)
                return true;
        } else if (character == u")" || character == u"]" || character == u"}") {
            // Held at zero so that stray closing brackets do not hide later nesting: in ") ((" the
            // depth still reaches 2.
            depth = std::max(0, depth - 1);
        } else if ((character == u"'" || character == u"`")
            && (previous == u"(" || previous == u"#" || previous.front().isSpace())) {
            return true;
        }
        previous = character;
    }
    return false;
}
