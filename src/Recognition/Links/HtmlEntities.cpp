#include "Recognition/Links/HtmlEntities.h"

#include "Platform/Core/CharacterReferences.h"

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
        if (const auto character = CharacterReferences::numeric(QStringView(result).mid(start, length)))
            result.replace(start, length, *character);
    }
    for (const CharacterReferences::Named& row : CharacterReferences::named())
        result.replace(row.entity, QChar(row.character));
    return result;
}
