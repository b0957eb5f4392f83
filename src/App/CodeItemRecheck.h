#pragma once

#include <QString>

#include <functional>

class ModelContext;

// Once per launch: stored items filed as code whose text is now judged to be
// links only are filed as plain text again (no code language, no language
// model guess, code-as-text off). No detector runs. The context is saved only
// when an item changed; fetch and save errors leave the items as they are.
// Returns the number of items refiled.
int recheckCodeItems(ModelContext& context, const std::function<bool(const QString&)>& textIsOnlyLinks);
