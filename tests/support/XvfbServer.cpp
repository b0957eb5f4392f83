#include "support/XvfbServer.h"

#include <QElapsedTimer>
#include <QStandardPaths>

XvfbServer::XvfbServer()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        skipReason_ = QStringLiteral("Xvfb is not installed");
        return;
    }
    // Xvfb picks a free display itself and writes its number to standard
    // output once it accepts connections, so parallel tests never collide
    // and nobody connects too early. Without -noreset the server resets
    // whenever its last client leaves and drops connections made meanwhile.
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start(QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
            QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QElapsedTimer wait;
    wait.start();
    QByteArray announced;
    while (wait.elapsed() < 10000 && server_.state() != QProcess::NotRunning) {
        server_.waitForReadyRead(100);
        announced += server_.readAllStandardOutput();
        if (announced.contains('\n')) {
            bool ok = false;
            number_ = announced.trimmed().toInt(&ok);
            running_ = ok;
            break;
        }
    }
    if (!running_)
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
