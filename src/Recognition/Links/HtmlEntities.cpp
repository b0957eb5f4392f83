#include "Recognition/Links/HtmlEntities.h"

#include <QList>
#include <QRegularExpression>

#include <utility>

namespace {

// Built once; the "x" of a hexadecimal reference must be lower case.
const QRegularExpression& numericEntityPattern()
{
    static const QRegularExpression pattern(QStringLiteral("&#x?[0-9a-fA-F]+;"));
    return pattern;
}

struct NamedEntity {
    QLatin1String entity;
    char16_t replacement;
};

constexpr NamedEntity namedEntityTable[] = {
    {QLatin1String("&amp;"), u'&'},      {QLatin1String("&lt;"), u'<'},
    {QLatin1String("&gt;"), u'>'},       {QLatin1String("&quot;"), u'"'},
    {QLatin1String("&apos;"), u'\''},    {QLatin1String("&nbsp;"), u'\u00A0'},
    {QLatin1String("&ndash;"), u'\u2013'}, {QLatin1String("&mdash;"), u'\u2014'},
    {QLatin1String("&lsquo;"), u'\u2018'}, {QLatin1String("&rsquo;"), u'\u2019'},
    {QLatin1String("&ldquo;"), u'\u201C'}, {QLatin1String("&rdquo;"), u'\u201D'},
    {QLatin1String("&hellip;"), u'\u2026'}, {QLatin1String("&trade;"), u'\u2122'},
    {QLatin1String("&copy;"), u'\u00A9'},  {QLatin1String("&reg;"), u'\u00AE'},
};

// The character a numeric reference stands for, if it names a valid one.
std::optional<QString> numericReferenceCharacter(QStringView reference)
{
    const bool hex = reference.startsWith(u"&#x");
    const QStringView digits = reference.mid(hex ? 3 : 2).chopped(1);
    bool ok = false;
    const uint value = digits.toUInt(&ok, hex ? 16 : 10);
    if (!ok || (value >= 0xD800 && value <= 0xDFFF) || value >= 0x110000)
        return std::nullopt;
    const char32_t codePoint = value;
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace

QString decodeHTMLEntities(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString result = text;
    QList<std::pair<qsizetype, qsizetype>> matches;
    for (auto it = numericEntityPattern().globalMatch(result); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        matches.append({match.capturedStart(), match.capturedLength()});
    }
    // From the last to the first, so earlier positions stay valid.
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        const auto [start, length] = *it;
        if (const auto character = numericReferenceCharacter(QStringView(result).mid(start, length)))
            result.replace(start, length, *character);
    }
    for (const NamedEntity& row : namedEntityTable)
        result.replace(row.entity, QChar(row.replacement));
    return result;
}
