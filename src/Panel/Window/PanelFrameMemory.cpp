/*
 * Keeps the panel's size, its top-left corner per screen and two lock flags in UserDefaults,
 * writing sizes and points as short texts in braces. Nothing is cached here: getters read the
 * defaults anew and report missing values as nullopt or false. The corners share one object keyed
 * by screen, so saving one rewrites the whole object. migrateCompactLock() has to run before
 * compactLock() is read, or a value still under the former key goes unnoticed.
 */
#include "Panel/Window/PanelFrameMemory.h"

#include "Platform/Core/UserDefaults.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace {
// Two numbers in braces, "{360, 500}"; a missing closing part reads as 0,
// so "{360" is a width without a height.
std::optional<std::pair<double, double>> numberPair(const QString& text)
{
    // Picks numbers out wherever they stand, ignoring braces and commas, and accepts forms such as
    // "12.", ".5" and "-3e2".
    static const QRegularExpression number(QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    auto matches = number.globalMatch(text);
    double values[2] = {0, 0};
    int found = 0;
    // Numbers after the second are ignored, so "{1, 2, 3}" reads as 1 and 2.
    while (matches.hasNext() && found < 2)
        values[found++] = matches.next().captured().toDouble();
    if (found == 0)
        return std::nullopt;
    return std::make_pair(values[0], values[1]);
}

QString number(double value)
{
    // QString::number writes a decimal point whatever the locale, as the pattern above expects.
    // The 'g' format drops trailing zeros, so 360 is stored as "360".
    return QString::number(value, 'g', 12);
}

// A single value that is not a string makes the whole object count as unreadable, not just that
// entry.
std::optional<QJsonObject> readablePositions(const UserDefaults& defaults)
{
    const auto positions = defaults.objectValue(PanelFrameMemory::positionsKey);
    if (!positions)
        return std::nullopt;
    for (auto it = positions->begin(); it != positions->end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
    }
    return positions;
}
} // namespace

QString PanelFrameMemory::sizeText(QSizeF size)
{
    return QStringLiteral("{%1, %2}").arg(number(size.width()), number(size.height()));
}

QString PanelFrameMemory::pointText(QPointF point)
{
    return QStringLiteral("{%1, %2}").arg(number(point.x()), number(point.y()));
}

std::optional<QSizeF> PanelFrameMemory::sizeFromText(const QString& text)
{
    const auto pair = numberPair(text);
    if (!pair)
        return std::nullopt;
    return QSizeF(pair->first, pair->second);
}

std::optional<QPointF> PanelFrameMemory::pointFromText(const QString& text)
{
    // Text that holds no number reads as the origin.
    const auto pair = numberPair(text).value_or(std::make_pair(0.0, 0.0));
    return QPointF(pair.first, pair.second);
}

std::optional<QSizeF> PanelFrameMemory::savedSize() const
{
    const QString text = defaults_.stringValue(sizeKey).value_or(QString());
    if (text.isEmpty())
        return std::nullopt;
    const auto size = sizeFromText(text);
    // The parser lets zero and negative sizes through, so they are refused here: "{360" parses as
    // 360 by 0 and yields nullopt.
    if (!size || size->width() <= 0 || size->height() <= 0)
        return std::nullopt;
    return size;
}

void PanelFrameMemory::saveSize(QSizeF size)
{
    defaults_.setValue(sizeKey, sizeText(size));
}

std::optional<QPointF> PanelFrameMemory::savedTopLeft(const QString& screenKey) const
{
    const auto positions = readablePositions(defaults_);
    if (!positions)
        return std::nullopt;
    // A screen without an entry gives an empty text and so nullopt, whereas a nonempty text
    // without numbers gives the origin.
    const QString text = positions->value(screenKey).toString();
    if (text.isEmpty())
        return std::nullopt;
    return pointFromText(text);
}

void PanelFrameMemory::saveTopLeft(const QString& screenKey, QPointF topLeft)
{
    // Entries for other screens are carried over, but an unreadable object is replaced by one
    // holding this screen alone.
    QJsonObject positions = readablePositions(defaults_).value_or(QJsonObject());
    positions.insert(screenKey, pointText(topLeft));
    defaults_.setValue(positionsKey, positions);
}

bool PanelFrameMemory::tabModeLock() const
{
    return defaults_.boolValue(tabModeLockKey).value_or(false);
}

bool PanelFrameMemory::compactLock() const
{
    return defaults_.boolValue(compactLockKey).value_or(false);
}

void PanelFrameMemory::setTabModeLock(bool locked)
{
    defaults_.setValue(tabModeLockKey, locked);
}

void PanelFrameMemory::setCompactLock(bool locked)
{
    defaults_.setValue(compactLockKey, locked);
}

void PanelFrameMemory::migrateCompactLock()
{
    const auto former = defaults_.boolValue(formerCompactLockKey);
    if (!former)
        return;
    // A value under the current key wins, even when it is false, because the test is for presence.
    if (!defaults_.contains(compactLockKey))
        defaults_.setValue(compactLockKey, *former);
    // Removed after the copy, so the setting is not lost in between, and a second run finds
    // nothing to move.
    defaults_.remove(formerCompactLockKey);
}
