#pragma once

#include <QString>

// The two places the system writes diagnostics. The text is written as it
// stands, never used as a format string.
namespace Log {
// A line on standard output (the components' plain diagnostic lines).
void standardOutput(const QString& line);
// A line on standard output that reports a fault.
void warning(const QString& line);
// A line in the system log (syslog) and on standard error; always a fault.
void system(const QString& line);

// Receives every line of warning() and system() as well, when set (the test
// main fails a test on a warning it did not expect). Called on the thread
// that logs.
using WarningObserver = void (*)(const QString& line);
void setWarningObserver(WarningObserver observer);
} // namespace Log
