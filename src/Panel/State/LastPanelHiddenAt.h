#pragma once

#include <QDateTime>

#include <optional>

// When the panel last finished hiding: stored by the shell once the panel is
// ordered out, read and consumed by the panel view's next show, so each
// hidden interval is measured once. Absent until the first hide and again
// after each show. Main thread only.
namespace LastPanelHiddenAt {

std::optional<QDateTime> value();
void set(const QDateTime& at);
void reset();

} // namespace LastPanelHiddenAt
