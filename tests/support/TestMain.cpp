// Test entry point: a Qt application object of the binary's kind, a private
// HOME and XDG tree so no test touches the user's files, and a message
// handler that fails the running test on any warning it did not expect.
#include "support/ExpectLog.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(STOVARY_TEST_APP_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(STOVARY_TEST_APP_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toLocal8Bit();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_STATE_HOME", root + "/state");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    ExpectLog::installHandler();
    const int result = RUN_ALL_TESTS();
    ExpectLog::endRun();
    return result;
}
