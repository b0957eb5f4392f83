#include "App/StovaryApp.h"

#include "App/SystemShell.h"

#include <QApplication>

int StovaryApp::run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Stovary"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STOVARY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("stovary"));
    QApplication::setQuitOnLastWindowClosed(false);

    SystemShell shell;
    AppDelegate& delegate = shell.delegate();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate, [&delegate](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            delegate.applicationWillBecomeActive();
    });
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
