/*
 * Flattens an error and its causes into one string, calling itself for each underlying error so
 * that nested causes appear in nested parentheses.
 */
#include "Platform/Store/StoreError.h"

#include <QStringList>

QString StoreError::description() const
{
    QStringList info;
    // The map iterates in key order, so the text does not depend on insertion order.
    for (auto it = userInfo.cbegin(); it != userInfo.cend(); ++it)
        info << it.key() + QStringLiteral("=") + it.value().toString();
    QString text =
        domain + QStringLiteral(" Code=") + QString::number(code) + QStringLiteral(" \"") + message + QStringLiteral("\"");
    if (!info.isEmpty())
        text += QStringLiteral(" UserInfo={") + info.join(QStringLiteral(", ")) + QLatin1Char('}');
    for (const StoreError& cause : underlying)
        text += QStringLiteral(" (underlying: ") + cause.description() + QLatin1Char(')');
    return text;
}
