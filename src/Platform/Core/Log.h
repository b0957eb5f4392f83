#pragma once

#include <QString>

// The two places the system writes diagnostics. The text is written as it
// stands, never used as a format string.
namespace Log {
// A line on standard output (the components' plain diagnostic lines).
void standardOutput(const QString& line);
// A line in the system log (syslog) and on standard error.
void system(const QString& line);
} // namespace Log
