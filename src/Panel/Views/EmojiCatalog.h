#pragma once

#include <QFontMetrics>
#include <QList>
#include <QString>

#include <optional>

// The emoji a picker offers, read from the Unicode emoji test file that the
// system's Unicode data ships: every fully-qualified emoji with its name and
// group, in the file's order (the order keyboards use).
class EmojiCatalog {
public:
    struct Entry {
        QString emoji;
        QString name;
        QString group;
    };

    // Where Debian's unicode-data package puts the list.
    static inline const QString systemListPath = QStringLiteral("/usr/share/unicode/emoji/emoji-test.txt");

    // Nothing when the file cannot be read.
    static std::optional<EmojiCatalog> load(const QString& path = systemListPath);
    // Lines that do not parse are skipped.
    static EmojiCatalog parse(const QByteArray& contents);

    const QList<Entry>& entries() const { return entries_; }
    // The entries in whose name every word of the query starts a word (case
    // insensitive: "gr fa" finds "grinning face"), or whose emoji is the
    // query; all of them for an empty query.
    QList<Entry> matching(const QString& query) const;

    // The entries the font draws as one picture: a sequence the font cannot
    // join comes out about twice as wide as a plain emoji and is left out.
    EmojiCatalog drawableAsOneGlyph(const QFontMetrics& metrics) const;

private:
    void add(Entry entry);

    QList<Entry> entries_;
    // The words of each entry's name, split once for the searches.
    QList<QStringList> nameWords_;
};
