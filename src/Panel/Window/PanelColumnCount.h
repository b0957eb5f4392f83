#pragma once

class ModelContext;

// The number of columns the panel view shows for the store's contents, at
// least 1: the history column when anything is stored and the history
// keeps items, then one per kind in use (code only while detected). A count
// that fails counts as no items of that kind.
int initialColumnCount(ModelContext& context, long long historyLimit, bool detectCode);
