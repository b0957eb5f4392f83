#pragma once

#include <QString>
#include <QStringList>

// Captures what is written to a file descriptor (stdout or stderr) while the
// object lives; lines() gives it back.
class CapturedOutput {
public:
    explicit CapturedOutput(int fd);
    ~CapturedOutput();
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Everything written so far, split into lines (no trailing empty line).
    QStringList lines();

private:
    int fd_;
    int saved_ = -1;
    int file_ = -1;
};
