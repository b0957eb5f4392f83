#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

XvfbServer::XvfbServer()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        skipReason_ = QStringLiteral("Xvfb is not installed");
        return;
    }
    // Pick a display whose lock and socket do not exist yet.
    for (number_ = 90 + static_cast<int>(QCoreApplication::applicationPid() % 400); number_ < 1000; ++number_) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number_))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number_)))
            break;
    }
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(QStringLiteral("Xvfb"), {display(), QStringLiteral("-screen"), QStringLiteral("0"),
                                           QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                           QStringLiteral("tcp")});
    QElapsedTimer wait;
    wait.start();
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number_);
    while (wait.elapsed() < 10000 && server_.state() != QProcess::NotRunning) {
        if (QFileInfo::exists(socket)) {
            running_ = true;
            return;
        }
        QThread::msleep(20);
    }
    skipReason_ = QStringLiteral("Xvfb did not start");
}

XvfbServer::~XvfbServer()
{
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        server_.waitForFinished(3000);
    }
}

bool XvfbServer::run(const QString& program, const QStringList& arguments, QByteArray* output) const
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display());
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
