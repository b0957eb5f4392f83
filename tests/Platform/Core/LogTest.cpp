/*
 * Checks how log lines count in a test run: a warning or system line that nobody expects fails the
 * running test, while one matching an ExpectLog pattern is only counted.
 */
#include "Platform/Core/Log.h"
#include "support/CapturedOutput.h"
#include "support/ExpectLog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

// The test main treats the project's own warning lines like Qt's warnings.
TEST(Log, AnUnexpectedWarningLineFailsTheRunningTest)
{
    // The macro catches the failure raised inside it, and passes only if there is exactly one and
    // its message contains the given text.
    EXPECT_NONFATAL_FAILURE(Log::warning(QStringLiteral("LogTest: a warning nobody expects")),
        "unexpected warning line: LogTest: a warning nobody expects");
    EXPECT_NONFATAL_FAILURE(Log::system(QStringLiteral("LogTest: a system line nobody expects")),
        "unexpected warning line: LogTest: a system line nobody expects");
}

TEST(Log, ExpectedWarningsAreCountedAndPlainLinesAreNoWarnings)
{
    ExpectLog expected(QStringLiteral("^LogTest: "));
    CapturedOutput output(STDOUT_FILENO);
    Log::warning(QStringLiteral("LogTest: expected"));
    Log::standardOutput(QStringLiteral("LogTest: only information"));
    EXPECT_EQ(expected.matches(), 1);
    EXPECT_EQ(
        output.lines(), (QStringList{QStringLiteral("LogTest: expected"), QStringLiteral("LogTest: only information")}));
}
