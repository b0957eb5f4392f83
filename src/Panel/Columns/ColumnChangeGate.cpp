/*
 * Combines a timing gate with a field comparison to tell whether a column may keep its body.
 */
#include "Panel/Columns/ColumnChangeGate.h"

#include "Panel/State/Staging/StagingDeadlines.h"

namespace ColumnChangeGate {

namespace {

bool gateOpen(const StagingDeadlines& deadlines, const CategoryColumn::Inputs& lhs, const CategoryColumn::Inputs& rhs)
{
    return (lhs.geometryPassOnly && rhs.geometryPassOnly) || deadlines.isResizeHeld() || deadlines.isHandoffPaused();
}

} // namespace

bool showsTheSame(const CategoryColumn::Inputs& lhs, const CategoryColumn::Inputs& rhs)
{
    // The cast selects the comparison of the Shown base, so fields added to Inputs alone are not
    // compared by it.
    return static_cast<const CategoryColumn::Shown&>(lhs) == rhs && lhs.sameSetAs(rhs);
}

bool isUnchanged(const StagingDeadlines& deadlines, const CategoryColumn::Inputs& lhs, const CategoryColumn::Inputs& rhs)
{
    // The gate comes first, so the comparison is skipped while it is closed.
    return gateOpen(deadlines, lhs, rhs) && showsTheSame(lhs, rhs);
}

} // namespace ColumnChangeGate
