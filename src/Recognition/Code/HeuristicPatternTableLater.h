#pragma once

#include "Recognition/Code/HeuristicPatternTable.h"

// Languages 19 to 38 of the standard table (markup, data, build and the
// smaller languages), appended in table order.
void appendLaterLanguages(std::vector<HeuristicPatternTable::Language>& languages);
