#pragma once

#include "Panel/Columns/CategoryColumn.h"

class StagingDeadlines;

// Whether a column's new inputs may skip rebuilding its body. Outside the
// panel's settling windows (a geometry-only pass on both sides, the resize
// hold, the column hand-over pause) the answer is always "changed"; inside
// them two inputs are the same when everything the column shows is the same
// and the same callbacks are set (the width is not compared; items compare
// by object identity).
namespace ColumnChangeGate {

bool isUnchanged(const StagingDeadlines& deadlines, const CategoryColumn::Inputs& lhs, const CategoryColumn::Inputs& rhs);
// The field comparison alone, without the gate.
bool showsTheSame(const CategoryColumn::Inputs& lhs, const CategoryColumn::Inputs& rhs);

} // namespace ColumnChangeGate
