/*
 * Turns Qt messages and the project's warning lines into test failures unless a living ExpectLog
 * matches them. Each object registers itself in a list shared under a mutex, and both handlers
 * look there through isExpected(). They take effect once installHandler() has run; after endRun()
 * they print instead of failing.
 */
#include "support/ExpectLog.h"

#include "Platform/Core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {
std::mutex expectationsMutex;
std::vector<ExpectLog*> expectations;
std::atomic<bool> runEnded = false;
} // namespace

ExpectLog::ExpectLog(QString pattern)
    : pattern_(std::move(pattern))
{
    std::lock_guard lock(expectationsMutex);
    expectations.push_back(this);
}

ExpectLog::~ExpectLog()
{
    std::lock_guard lock(expectationsMutex);
    std::erase(expectations, this);
}

void ExpectLog::installHandler()
{
    qInstallMessageHandler(&ExpectLog::handler);
    Log::setWarningObserver(&ExpectLog::projectWarning);
}

bool ExpectLog::isExpected(const QString& message)
{
    std::lock_guard lock(expectationsMutex);
    // The oldest living expectation wins: with two of the same pattern, the second stays at 0
    // matches.
    for (ExpectLog* e : expectations) {
        if (e->pattern_.match(message).hasMatch()) {
            ++e->matches_;
            return true;
        }
    }
    return false;
}

void ExpectLog::endRun()
{
    runEnded = true;
}

void ExpectLog::projectWarning(const QString& line)
{
    if (runEnded)
        std::fprintf(stderr, "warning line after the tests: %s\n", line.toLocal8Bit().constData());
    else if (!isExpected(line))
        ADD_FAILURE() << "unexpected warning line: " << line.toStdString();
}

void ExpectLog::handler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    const QByteArray text = message.toLocal8Bit();
    // Debug and info messages are printed without a look at the expectations, so they raise no
    // match count.
    if (type == QtDebugMsg || type == QtInfoMsg) {
        std::fprintf(stderr, "%s\n", text.constData());
        return;
    }
    if (runEnded) {
        std::fprintf(stderr, "log after the tests: %s\n", text.constData());
    } else if (!isExpected(message)) {
        std::fprintf(stderr, "unexpected log: %s\n", text.constData());
        ADD_FAILURE() << "unexpected log message: " << text.constData();
    }
    // A fatal message ends the process even when an expectation matched it.
    if (type == QtFatalMsg)
        std::abort();
}
