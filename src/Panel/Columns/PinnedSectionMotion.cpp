/*
 * Computes the numbers behind the pinned section's height: a hash that identifies a list of pins,
 * a whole-number width to use as a key, and the eased height at a given time. Everything here is a
 * pure function, so callers keep the start time and the end heights themselves.
 */
#include "Panel/Columns/PinnedSectionMotion.h"

#include "Model/ClipboardItem.h"

#include <QHashFunctions>

#include <cmath>
#include <limits>

namespace PinnedSectionMotion {

std::uint64_t identifierHash(const QUuid& id)
{
    return static_cast<std::uint64_t>(qHash(id));
}

std::uint64_t pinSignature(const std::vector<std::shared_ptr<ClipboardItem>>& pinned)
{
    std::uint64_t h = foldStart;
    for (const auto& item : pinned)
        h = fold(h, identifierHash(item->id()));
    return h;
}

int roundedWidth(qreal width)
{
    // Converting a value outside the int range is undefined behaviour, so such values are caught
    // before the cast; NaN and minus infinity become 0.
    if (!std::isfinite(width))
        return width > 0 ? std::numeric_limits<int>::max() : 0;
    const qreal rounded = std::round(width);
    if (rounded >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (rounded <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

qreal easeOut(qreal progress)
{
    if (progress <= 0)
        return 0;
    const qreal x = std::min<qreal>(progress, 1);
    const auto curveX = [](qreal s) { return 3 * (1 - s) * s * s * 0.58 + s * s * s; };
    qreal lo = 0;
    qreal hi = 1;
    qreal m = 0.5;
    // Each pass halves the interval around the curve parameter whose x equals the progress; 24
    // passes narrow it to about 6e-8. Progress 0.5 gives a parameter near 0.626 and a result of
    // about 0.68.
    for (int i = 0; i < 24; ++i) {
        m = (lo + hi) / 2;
        if (curveX(m) < x)
            lo = m;
        else
            hi = m;
    }
    return 3 * (1 - m) * m * m + m * m * m;
}

qreal interpolate(qreal from, qreal to, std::chrono::duration<double> elapsed)
{
    const qreal t = elapsed / animationDuration;
    if (t >= 1)
        return to;
    return from + (to - from) * easeOut(t);
}

} // namespace PinnedSectionMotion
