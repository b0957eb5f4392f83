/*
 * Checks the JavaScript engine that runs in a helper process: its answers, its failures and the
 * life of its process. Each test that needs an engine starts its own helper, so killing one cannot
 * disturb another test. The process is watched from outside through waitid and the memory map of
 * this process.
 */
#include "Platform/Highlighter/JavaScriptEngineProcess.h"

#include "Platform/Core/ProgramModules.h"

#include <QFile>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

namespace {

std::unique_ptr<JavaScriptEngineProcess> startHelper()
{
    return JavaScriptEngineProcess::start(
        ProgramModules::helperPath(QString::fromLatin1(JavaScriptEngineProcess::helperName)));
}

bool thisProcessMapsJavaScriptCore()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("javascriptcore");
}

// Whether pid is still a child of this process, not yet ended and reaped.
bool isOurLivingChild(pid_t pid)
{
    // Zeroed first, because with WNOHANG a return of 0 also covers a child that is still running,
    // which si_pid 0 tells apart. WNOWAIT leaves an ended child to be reaped by its owner.
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

} // namespace

TEST(JavaScriptEngineProcess, RunsTheEngineInAProcessOfItsOwnThatEndsWithIt)
{
    auto engine = startHelper();
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->evaluate(QStringLiteral("6 * 7"), QStringLiteral("sum")), QStringLiteral("42"));
    const pid_t pid = engine->processId();
    EXPECT_TRUE(isOurLivingChild(pid));
    EXPECT_FALSE(thisProcessMapsJavaScriptCore());

    // The pid was copied before this, as the engine can no longer be asked for it.
    engine.reset();
    siginfo_t info{};
    // Ended and reaped: no such child is left.
    EXPECT_EQ(::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(JavaScriptEngineProcess, AnswersEachRequestAsTheEngineDoes)
{
    auto engine = startHelper();
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->evaluate(
        QStringLiteral("globalThis.pair = function (a, b) { return [b, a, a.length]; };"), QStringLiteral("pair")));
    // Quotes, a NUL and text beyond one socket buffer come back unchanged.
    const QString odd = QStringLiteral("it's \"x\"\n") + QChar(0) + QStringLiteral("ü😀");
    const QString large(3 << 20, QLatin1Char('a'));
    EXPECT_EQ(engine->call(QStringLiteral("pair"), {odd, QStringLiteral("b")}),
        (QStringList{QStringLiteral("b"), odd, QString::number(odd.size())}));
    // The empty argument must keep its place in the answer; dropping it would shift the others.
    EXPECT_EQ(
        engine->call(QStringLiteral("pair"), {large, {}}), (QStringList{QString(), large, QString::number(large.size())}));

    // A thrown error, a missing function and a result of the wrong type all come back as no value.
    EXPECT_EQ(engine->evaluate(QStringLiteral("throw new Error('no')"), {}), std::nullopt);
    EXPECT_EQ(engine->call(QStringLiteral("missing"), {}), std::nullopt);
    EXPECT_EQ(engine->call(QStringLiteral("parseInt"), {QStringLiteral("1")}), std::nullopt); // not an array
    // A failure leaves the engine usable.
    EXPECT_EQ(engine->evaluate(QStringLiteral("'still ' + 'here'"), {}), QStringLiteral("still here"));
}

TEST(JavaScriptEngineProcess, AnswersNothingOnceItsProcessHasGone)
{
    auto engine = startHelper();
    ASSERT_TRUE(engine);
    ASSERT_EQ(::kill(engine->processId(), SIGKILL), 0);
    // Written to a socket nobody reads any more: no signal ends this process.
    EXPECT_EQ(engine->evaluate(QString(1 << 20, QLatin1Char('1')), {}), std::nullopt);
    // A second request after the failed one fails too; the helper is not started again.
    EXPECT_EQ(engine->call(QStringLiteral("parseInt"), {}), std::nullopt);
}

TEST(JavaScriptEngineProcess, StartsNothingFromAPathThatIsNoProgram)
{
    // Covers an empty path, a missing file and an ordinary file that is not a program.
    for (const QString& path :
        {QString(), QStringLiteral("/nonexistent/stovary_javascript_engine"), QStringLiteral("/etc/hostname")})
        EXPECT_FALSE(JavaScriptEngineProcess::start(path)) << path.toStdString();
}
