#pragma once

#include <QProcess>
#include <QString>

// A private X server for one test: Xvfb on a free display number. When Xvfb
// is not installed, isRunning() is false and skipReason() says why.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return running_; }
    const QString& skipReason() const { return skipReason_; }
    // ":N", for DISPLAY.
    QString display() const { return QStringLiteral(":%1").arg(number_); }
    // Runs a command against this display; false when it fails or is missing.
    bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) const;

private:
    QProcess server_;
    int number_ = 0;
    bool running_ = false;
    QString skipReason_;
};
