#include "App/UnixSignalWatcher.h"
#include "Model/ClipboardItem.h"
#include "Model/StoreBootstrap.h"
#include "Model/StoreRecoveryAlert.h"
#include "Platform/Log.h"
#include "Platform/ModelContext.h"
#include "Platform/SingleInstance.h"

#include <QCoreApplication>

#include <csignal>

namespace {
void printStoreSummary(ObjectStore& store)
{
    const QString where = store.isInMemory() ? QStringLiteral("in memory (nothing is saved)")
                                             : store.configuration().filePath;
    Log::standardOutput(QStringLiteral("History: ") + where);
    const int items = store.mainContext().count<ClipboardItem>().value_or(0);
    Log::standardOutput(QStringLiteral("Items: ") + QString::number(items));
}

// Until the alert window exists, the recovery notice goes to the terminal.
int printRecoveryAlert(const StoreRecoveryAlert& alert)
{
    Log::standardOutput(alert.messageText);
    Log::standardOutput(alert.informativeText);
    return static_cast<int>(alert.buttons.size()) - 1; // "OK"
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Stovary"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STOVARY_VERSION));

    SingleInstance instance(SingleInstance::defaultDirectory());
    StoreBootstrap::terminateDuplicateInstances(instance);
    if (instance.acquire())
        instance.listen();
    QObject::connect(&instance, &SingleInstance::quitRequested, &app, &QCoreApplication::quit);

    UnixSignalWatcher quitSignals({SIGINT, SIGTERM});
    QObject::connect(&quitSignals, &UnixSignalWatcher::received, &app, &QCoreApplication::quit);

    StoreBootstrap& bootstrap = StoreBootstrap::shared();
    printStoreSummary(*bootstrap.sharedModelContainer());
    bootstrap.presentStoreRecoveryIfNeeded([](const StoreRecovery& recovery) {
        StoreRecoveryAlert::show(recovery, &printRecoveryAlert, {});
    });

    const int status = app.exec();
    bootstrap.saveHistoryStoreOnQuit();
    return status;
}
