/*
 * Scans the HTML once from left to right and builds styled text. Characters and decoded references
 * gather in a pending run; a recognised span tag flushes that run, changes the path of open spans
 * and looks up the style for the new path. The flush must come before the path changes, or the run
 * would take the style of the text after the tag.
 */
#include "Platform/Highlighter/HighlightHtmlReader.h"

#include "Platform/Core/CharacterReferences.h"

#include <QHash>

namespace {

const QString spanOpen = QStringLiteral("<span class=\"");
const QString spanClose = QStringLiteral("</span>");

// The character a reference at position stands for, and the reference's
// length; a zero length when position holds none. A reference to U+0000
// stays as written: highlight.js never writes one, and the display text
// must not hold that character.
std::pair<QString, qsizetype> decodeEntity(const QString& html, qsizetype position)
{
    const auto reference = CharacterReferences::at(html, position);
    if (!reference || reference->first == QChar(u'\0'))
        return {{}, 0};
    return *reference;
}

class Reader {
public:
    Reader(const QString& html, const HighlightColorSet& colors)
        : html_(html)
        , colors_(colors)
    {
    }

    AttributedText read()
    {
        qsizetype position = 0;
        while (position < html_.size()) {
            const QChar character = html_[position];
            // Both span methods move position only when they succeed. After a failure the bracket
            // falls through and is kept as an ordinary character.
            if (character == QLatin1Char('<') && openSpan(position))
                continue;
            if (character == QLatin1Char('<') && closeSpan(position))
                continue;
            if (character == QLatin1Char('&')) {
                const auto [decoded, length] = decodeEntity(html_, position);
                if (length > 0) {
                    pending_ += decoded;
                    position += length;
                    continue;
                }
            }
            pending_ += character;
            ++position;
        }
        flush();
        // Moving the text out leaves the reader spent, so read() is good for one call per Reader.
        return std::move(text_);
    }

private:
    bool openSpan(qsizetype& position)
    {
        if (!QStringView(html_).mid(position).startsWith(spanOpen))
            return false;
        // Example: a tag at position 10 with the class hljs-number. The opening text is 13
        // characters long, so the classes start at 23 and end at 34, and scanning resumes at 36,
        // past the quote and bracket.
        const qsizetype classStart = position + spanOpen.size();
        const qsizetype classEnd = html_.indexOf(QStringLiteral("\">"), classStart);
        if (classEnd < 0)
            return false;
        flush();
        path_.append(html_.mid(classStart, classEnd - classStart).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        style_ = styleOfPath();
        position = classEnd + 2;
        return true;
    }

    bool closeSpan(qsizetype& position)
    {
        // The check for an empty path also guards removeLast(); a closing tag without an open span
        // stays in the text.
        if (path_.isEmpty() || !QStringView(html_).mid(position).startsWith(spanClose))
            return false;
        flush();
        path_.removeLast();
        style_ = styleOfPath();
        position += spanClose.size();
        return true;
    }

    // Lines repeat the same few nestings, so each is resolved once.
    TextStyle styleOfPath()
    {
        // The slash after each span keeps nestings apart: one span with classes a and b gives "a
        // b/", while b nested in a gives "a/b/".
        const QString key = pathKey();
        auto found = styles_.constFind(key);
        if (found == styles_.constEnd())
            found = styles_.insert(key, colors_.styleFor(path_));
        return *found;
    }

    QString pathKey() const
    {
        QString key;
        for (const QStringList& classes : path_)
            key += classes.join(QLatin1Char(' ')) + QLatin1Char('/');
        return key;
    }

    void flush()
    {
        text_.append(pending_, style_);
        pending_.clear();
    }

    // Both references are borrowed, so the HTML and the colour set must outlive the reader.
    const QString& html_;
    const HighlightColorSet& colors_;
    QList<QStringList> path_;
    TextStyle style_;
    QString pending_;
    QHash<QString, TextStyle> styles_;
    AttributedText text_;
};

} // namespace

AttributedText HighlightHtmlReader::read(const QString& html, const HighlightColorSet& colors)
{
    return Reader(html, colors).read();
}
