/*
 * Writes diagnostic lines as UTF-8 to standard output, or to syslog and standard error, under one
 * mutex so that lines from different threads do not mix. Faults then also go to the observer, if
 * one is set.
 */
#include "Platform/Core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <syslog.h>

namespace {
std::mutex outputMutex;
std::atomic<Log::WarningObserver> warningObserver{nullptr};

void observeWarning(const QString& line)
{
    // Loaded once, so a change from another thread cannot turn the pointer null between test and
    // call.
    if (const Log::WarningObserver observer = warningObserver.load())
        observer(line);
}
} // namespace

void Log::setWarningObserver(WarningObserver observer)
{
    warningObserver.store(observer);
}

void Log::standardOutput(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::lock_guard lock(outputMutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Log::warning(const QString& line)
{
    standardOutput(line);
    observeWarning(line);
}

void Log::system(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::lock_guard lock(outputMutex);
    // Runs openlog once, on the first call; it keeps the name's pointer, which a literal outlives.
    static const bool opened = [] {
        openlog("stovary", LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
    syslog(LOG_NOTICE, "%s", bytes.constData());
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    observeWarning(line);
}
