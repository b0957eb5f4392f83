#pragma once

#include <QRegularExpression>
#include <QtGlobal>

// While an ExpectLog lives, Qt warnings and errors and the project's own
// warning lines (Log::warning, Log::system) that match its pattern are
// expected: they are counted instead of failing the test. Any other warning
// fails the running test.
class ExpectLog {
public:
    explicit ExpectLog(QString pattern);
    ~ExpectLog();
    ExpectLog(const ExpectLog&) = delete;
    ExpectLog& operator=(const ExpectLog&) = delete;

    int matches() const { return matches_; }

    static void installHandler();
    // Once every test ran, none is left to fail: the lines of the shutdown
    // (the application's and its threads') are only written out.
    static void endRun();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static void projectWarning(const QString& line);
    // Counts the message for the first expectation it matches.
    static bool isExpected(const QString& message);

    QRegularExpression pattern_;
    int matches_ = 0;
};
