/*
 * Points a descriptor at an unlinked temporary file and puts the original target back on
 * destruction.
 */
#include "support/CapturedOutput.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

CapturedOutput::CapturedOutput(int fd)
    : fd_(fd)
{
    // Text already waiting in stdio buffers goes to the old target first, or it would end up in
    // the capture.
    std::fflush(nullptr);
    char name[] = "/tmp/stovary-output-XXXXXX";
    file_ = ::mkstemp(name);
    ::unlink(name);
    saved_ = ::dup(fd_);
    ::dup2(file_, fd_);
}

CapturedOutput::~CapturedOutput()
{
    std::fflush(nullptr);
    ::dup2(saved_, fd_);
    ::close(saved_);
    ::close(file_);
}

QStringList CapturedOutput::lines()
{
    std::fflush(nullptr);
    QByteArray bytes;
    char buffer[4096];
    ::lseek(file_, 0, SEEK_SET);
    ssize_t n = 0;
    // Reading to the end also puts the offset, which fd_ shares, back where the next write has to
    // append.
    while ((n = ::read(file_, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    QStringList result = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}
