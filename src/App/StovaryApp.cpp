#include "App/StovaryApp.h"

#include "App/SystemShell.h"
#include "Platform/Desktop/Linux/SessionBus.h"

#include <QApplication>

int StovaryApp::run(int argc, char** argv)
{
    // Every desktop layer talks X11; on a Wayland session that means XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    SessionBus::settle();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Stovary"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STOVARY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("stovary"));
    QApplication::setQuitOnLastWindowClosed(false);

    SystemShell shell;
    if (!shell.takeOverFromOtherCopy())
        return 1;
    AppDelegate& delegate = shell.delegate();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate, [&delegate](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            delegate.applicationWillBecomeActive();
    });
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
