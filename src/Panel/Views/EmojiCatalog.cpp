/*
 * Parses the emoji test file into entries and searches them by name or by the emoji itself.
 * Parsing and filtering both store entries through add, which splits the name into words at the
 * same time. A search compares the query's words with those stored words and returns the hits in
 * catalogue order.
 */
#include "Panel/Views/EmojiCatalog.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Names and queries are split by the same expression, so a hyphenated word falls into the same
// pieces on both sides.
const QRegularExpression& wordSeparators()
{
    static const QRegularExpression separators(QStringLiteral("[^\\w]+"));
    return separators;
}

// "1F600 ; fully-qualified # 😀 E1.0 grinning face"
std::optional<EmojiCatalog::Entry> parseLine(const QString& line, const QString& group)
{
    // Captures the code points and the name. Lines with another status, such as unqualified, do
    // not match.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([0-9A-Fa-f ]+?)\s*;\s*fully-qualified\s*#\s*\S+\s+E\d+\.\d+\s+(.+)$)"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    QList<char32_t> scalars;
    for (const QString& hex : match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint value = hex.toUInt(&ok, 16);
        // Surrogates and numbers beyond the Unicode range are not valid characters; a single bad
        // one rejects the whole line.
        if (!ok || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt;
        scalars << char32_t(value);
    }
    if (scalars.isEmpty())
        return std::nullopt;
    // Several code points form one emoji: 1F468 200D 1F4BB becomes a single string of five UTF-16
    // units.
    return EmojiCatalog::Entry{QString::fromUcs4(scalars.constData(), scalars.size()), match.captured(2).trimmed(), group};
}

} // namespace

std::optional<EmojiCatalog> EmojiCatalog::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

EmojiCatalog EmojiCatalog::parse(const QByteArray& contents)
{
    static const QString groupPrefix = QStringLiteral("# group:");
    EmojiCatalog catalog;
    QString group;
    for (const QByteArray& raw : contents.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Must come before the comment test below, since group lines start with # too. The group
        // then holds for the entries that follow, until the next such line.
        if (line.startsWith(groupPrefix)) {
            group = line.mid(groupPrefix.size()).trimmed();
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (auto entry = parseLine(line, group))
            catalog.add(std::move(*entry));
    }
    return catalog;
}

void EmojiCatalog::add(Entry entry)
{
    // Keeps nameWords_ in step with entries_, as matching reads both with one index. The name is
    // split before the entry is moved away.
    nameWords_ << entry.name.split(wordSeparators(), Qt::SkipEmptyParts);
    entries_ << std::move(entry);
}

QList<EmojiCatalog::Entry> EmojiCatalog::matching(const QString& query) const
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return entries_;
    const QStringList words = trimmed.split(wordSeparators(), Qt::SkipEmptyParts);
    QList<Entry> found;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const QStringList& nameWords = nameWords_[i];
        // all_of is true for an empty list, so a query with no word characters would match
        // everything without the first test. Such a query can still equal an emoji.
        const bool allWords = !words.isEmpty() && std::all_of(words.begin(), words.end(), [&](const QString& word) {
            return std::any_of(nameWords.begin(), nameWords.end(),
                [&](const QString& nameWord) { return nameWord.startsWith(word, Qt::CaseInsensitive); });
        });
        if (allWords || entry.emoji == trimmed)
            found << entry;
    }
    return found;
}

EmojiCatalog EmojiCatalog::drawableAsOneGlyph(const QFontMetrics& metrics) const
{
    const int single = metrics.horizontalAdvance(QString::fromUtf8("\xF0\x9F\x98\x80"));
    EmojiCatalog drawable;
    for (const Entry& entry : entries_) {
        // The limit is one and a half plain emoji: with a plain width of 30 it is 45, so a
        // sequence drawn as two pictures, 60 wide, is dropped.
        if (metrics.horizontalAdvance(entry.emoji) <= single * 3 / 2)
            drawable.add(entry);
    }
    return drawable;
}
