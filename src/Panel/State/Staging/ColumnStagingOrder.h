#pragma once

#include <QList>

// Orders column indices by their distance from an anchor column, nearest
// first, so the column the user looks at is staged before the others.
struct IsCloserToAnchor {
    int anchor = 0;
    bool operator()(int lhs, int rhs) const;
};

// All indices 0..<columnCount by a stable sort with IsCloserToAnchor: the
// anchor (clamped at 0), then its neighbours by growing distance, the left
// one before the right one (anchor 2 of five: 2, 1, 3, 0, 4).
QList<int> columnStagingOrder(int columnCount, int anchor);
