#pragma once

// A look that uses the rows above it, closing a loop with the row below.
#include "Panel/Rows/RowThatReachesUp.h"
