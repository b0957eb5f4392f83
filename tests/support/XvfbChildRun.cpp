/*
 * Runs the current test binary as a child process on the given X server, waits for it to end, and
 * turns its exit code and output into expectations of the parent test.
 */
#include "support/XvfbChildRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

XvfbChildRun XvfbChildRun::start(const XvfbServer& server, const QString& filter, const QString& childMarker,
    const QProcessEnvironment& extra, int timeoutMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    // These come after extra so that they win over entries of the same name.
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(childMarker, QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // Standard error joins the output, so the child's warnings show up in the parent's failure
    // messages.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    XvfbChildRun run;
    run.finished = child.waitForFinished(timeoutMs);
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAll());
    return run;
}

void XvfbChildRun::expectEveryTestPassed(bool skipsAllowed) const
{
    const std::string shown = output.toStdString();
    // Stops here on a timeout, when the exit code and the partial output prove nothing.
    ASSERT_TRUE(finished) << shown;
    EXPECT_EQ(exitCode, 0) << shown;
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ]"))) << shown;
    EXPECT_FALSE(output.contains(QStringLiteral("[  FAILED  ]"))) << shown;
    if (!skipsAllowed) {
        EXPECT_FALSE(output.contains(QStringLiteral("[  SKIPPED ]"))) << shown;
    }
}
