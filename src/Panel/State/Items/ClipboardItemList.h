#pragma once

#include <memory>
#include <vector>

class ClipboardItem;

// Items as the panel passes them around: shared store objects, compared by
// identity (one object per stored row in the main context).
using ClipboardItemList = std::vector<std::shared_ptr<ClipboardItem>>;
