#include "App/StovaryApp.h"

#include "App/SystemShell.h"
#include "Capture/CaptureImages.h"
#include "Platform/Core/MemoryPressure.h"
#include "Platform/Core/SerialExecutor.h"
#include "Platform/Desktop/SingleInstance.h"
#include "Platform/Desktop/Linux/SessionBus.h"

#include <QApplication>
#include <QImageReader>

namespace {
QtMessageHandler previousMessageHandler = nullptr;

// Qt Multimedia says once per player, as a warning, that it converts video
// frames on the CPU: the path chosen on purpose in run(). Every other
// message goes on as before.
void dropCpuConversionNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.endsWith(QLatin1String("No RHI backend. Using CPU conversion.")))
        return;
    previousMessageHandler(type, context, message);
}
} // namespace

int StovaryApp::run(int argc, char** argv)
{
    MemoryPressure::limitHeapArenas();
    // Every desktop layer talks X11; on a Wayland session that means XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    SessionBus::settle();
    // Nothing here draws with OpenGL. Without this Qt converts each frame of
    // the first-run window's loops on an OpenGL context (Mesa's software
    // renderer on most machines), whose driver and LLVM stay mapped, some
    // 70 MB, for the rest of the session; with it the frames are converted
    // on the CPU, under a millisecond each.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    previousMessageHandler = qInstallMessageHandler(dropCpuConversionNotice);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Stovary"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STOVARY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("stovary"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Every decoder may take what a captured picture of the largest size needs
    // (the default, 128 MB, refuses a 48-megapixel photo); capture refuses
    // larger pictures by their size before decoding them.
    QImageReader::setAllocationLimit(CaptureImages::imageAllocationLimitMB);

    // Nothing of the settings or the history is read or written before this
    // copy holds the lock: a copy that may not run changes nothing, and one
    // that takes over reads what the other left when it quit.
    SingleInstance instance(SingleInstance::defaultDirectories());
    if (!SystemShell::takeOverFromOtherCopy(instance))
        return 1;
    const int status = runShell(app, instance);
    // The actors' threads stop before the application and the process's
    // statics go: a job still running then (a detector warming up at a quick
    // quit) would use objects already destroyed.
    SerialExecutor::shutDownAll();
    return status;
}

int StovaryApp::runShell(QApplication& app, SingleInstance& instance)
{
    SystemShell shell(instance);
    AppDelegate& delegate = shell.delegate();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate, [&delegate](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            delegate.applicationWillBecomeActive();
    });
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
