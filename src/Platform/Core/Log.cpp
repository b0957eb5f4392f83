#include "Platform/Core/Log.h"

#include <cstdio>
#include <mutex>
#include <syslog.h>

namespace {
std::mutex outputMutex;
}

void Log::standardOutput(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::lock_guard lock(outputMutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Log::system(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::lock_guard lock(outputMutex);
    static const bool opened = [] {
        openlog("stovary", LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
    syslog(LOG_NOTICE, "%s", bytes.constData());
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
}
