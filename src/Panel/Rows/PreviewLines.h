#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The few lines a code row shows of an item's text: at most five, the first
// two and the last two with a "..." between them when there are more, each
// cut at 200 characters, outer blank lines dropped and the common
// indentation of the first non-blank line removed. A text of more than 5000
// UTF-16 units is cut to 2500 first (never inside a surrogate pair) and
// gives its first line only. A CR LF pair is one line break. Pure; runs on
// any thread.
QStringList buildPreviewLines(const std::optional<QString>& text);
