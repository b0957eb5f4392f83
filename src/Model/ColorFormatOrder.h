#pragma once

#include <QList>
#include <QStringList>

// The user's order of the colour output formats, kept as raw format names.
class ColorFormatOrder {
public:
    // The known names of stored in stored order (unknown ones dropped),
    // then every known name not yet listed, in the order of known.
    static QStringList ordered(const QStringList& stored, const QStringList& known);
    // names with the entries at fromOffsets (kept in their relative order)
    // moved to just before the entry that stood at toOffset; toOffset equal
    // to the count moves them to the end. Offsets out of range are ignored.
    static QStringList moved(const QStringList& names, const QList<int>& fromOffsets, int toOffset);
};
