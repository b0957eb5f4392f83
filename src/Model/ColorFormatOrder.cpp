/*
 * Puts format names in order: one function merges a saved order with the known names, the other
 * applies a move. Both build new lists and leave their inputs alone.
 */
#include "Model/ColorFormatOrder.h"

#include <algorithm>
#include <set>

QStringList ColorFormatOrder::ordered(const QStringList& stored, const QStringList& known)
{
    QStringList result;
    for (const QString& name : stored) {
        if (known.contains(name))
            result.append(name);
    }
    for (const QString& name : known) {
        if (!result.contains(name))
            result.append(name);
    }
    return result;
}

QStringList ColorFormatOrder::moved(const QStringList& names, const QList<int>& fromOffsets, int toOffset)
{
    const int count = static_cast<int>(names.size());
    // The set drops repeated offsets; the loop below then takes the names in list order, whatever
    // order the offsets came in.
    std::set<int> sources;
    for (const int offset : fromOffsets) {
        if (offset >= 0 && offset < count)
            sources.insert(offset);
    }
    const int destination = std::clamp(toOffset, 0, count);
    QStringList moving;
    QStringList kept;
    // Moving offset 0 of A B C D to 3 keeps B C D. B and C stood before 3, so insertAt is 2 and
    // the result is B C A D.
    int insertAt = 0;
    for (int i = 0; i < count; ++i) {
        if (sources.count(i)) {
            moving.append(names[i]);
        } else {
            kept.append(names[i]);
            // The destination is an offset into the list before the move, so
            // it counts only the entries that stay.
            if (i < destination)
                ++insertAt;
        }
    }
    QStringList result = kept.mid(0, insertAt);
    result.append(moving);
    result.append(kept.mid(insertAt));
    return result;
}
