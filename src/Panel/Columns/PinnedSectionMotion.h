#pragma once

#include <QUuid>
#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class ClipboardItem;

// The arithmetic of a column's pinned section: the signature of its pins,
// the width key of remembered heights and the ease-out of its height.
namespace PinnedSectionMotion {

inline constexpr std::uint64_t foldStart = 1469598103934665603ULL;
inline constexpr std::uint64_t foldPrime = 1099511628211ULL;
// Length of an expand or collapse.
inline constexpr std::chrono::duration<double> animationDuration{0.3};

// The stable-within-a-run hash of an item identifier used by every fold.
std::uint64_t identifierHash(const QUuid& id);
// One step of the fold: h = (h XOR v) * prime, wrapping.
constexpr std::uint64_t fold(std::uint64_t h, std::uint64_t v)
{
    return (h ^ v) * foldPrime;
}

// Order matters: the same pins in another order give another signature.
std::uint64_t pinSignature(const std::vector<std::shared_ptr<ClipboardItem>>& pinned);
// Halves away from zero; a width outside the int range (never seen from a
// real layout) is clamped into it.
int roundedWidth(qreal width);
// The cubic timing curve (0,0) (0,0) (0.58,1) (1,1), solved by bisection.
qreal easeOut(qreal progress);
// The height from `from` to `to`, `elapsed` into the animation.
qreal interpolate(qreal from, qreal to, std::chrono::duration<double> elapsed);

} // namespace PinnedSectionMotion
