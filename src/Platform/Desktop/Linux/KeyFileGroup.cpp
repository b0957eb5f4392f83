/*
 * Collects the key=value lines of one group into a hash; a file that cannot be opened gives an
 * empty one.
 */
#include "Platform/Desktop/Linux/KeyFileGroup.h"

#include <QFile>

QHash<QString, QString> readKeyFileGroup(const QString& path, const QString& group)
{
    QHash<QString, QString> values;
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    const QString header = u'[' + group + u']';
    bool inGroup = false;
    while (!input.atEnd()) {
        const QString line = QString::fromUtf8(input.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == header;
            continue;
        }
        // The first "=" splits the line, so values may contain more; lines without a key are
        // skipped, and a repeated key keeps its last value.
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || line.startsWith(u'#') || equals <= 0)
            continue;
        values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return values;
}
