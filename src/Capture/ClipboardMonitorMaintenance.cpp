// The monitor's upkeep: history pruning, store maintenance and the clearing
// of copied secrets.
#include "Capture/ClipboardMonitor.h"

#include "Model/AppSettings.h"
#include "Model/ClipboardDatabaseActor.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Core/UserDefaults.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
// The panel's remembered size; forgotten once expiry has emptied the
// unpinned history, so the panel opens at its default size again.
const QString panelSizeKey = QStringLiteral("ClipboardPanelSize");
} // namespace

void ClipboardMonitor::pruneToHistoryLimit()
{
    databaseActor_->enforceHistoryLimit(AppSettings::shared().historyLimit());
}

void ClipboardMonitor::pruneExpiredHistory()
{
    const AppSettings::HistoryRetention retention = AppSettings::shared().historyRetention();
    if (retention == AppSettings::HistoryRetention::never)
        return;
    const std::chrono::seconds maximumAge(AppSettings::rawValue(retention));
    databaseActor_->deleteExpiredItems(maximumAge).then(QCoreApplication::instance(), [](bool emptiedHistory) {
        if (emptiedHistory)
            UserDefaults::standard().remove(panelSizeKey);
    });
}

QFuture<void> ClipboardMonitor::checkpointDatabase()
{
    return databaseActor_->checkpointWAL();
}

QFuture<void> ClipboardMonitor::vacuumDatabase()
{
    return databaseActor_->vacuumStore();
}

void ClipboardMonitor::scheduleSecretClear(const QString& text)
{
    Clock& clock = Clock::shared();
    if (secretClearTask_)
        clock.cancel(*secretClearTask_);
    secretClearTask_ = clock.scheduleOnce(secretClearDelay, [this, text] {
        secretClearTask_.reset();
        clearSecretIfUnchanged(text);
    });
}

void ClipboardMonitor::clearSecretIfUnchanged(const QString& text)
{
    Pasteboard& pasteboard = Pasteboard::general();
    const qint64 changeCount = pasteboard.changeCount();
    QPointer<ClipboardMonitor> self(this);
    // The pasteboard may hold a large copy by now: compared off this thread.
    auto stillThere = std::make_shared<bool>(false);
    pasteboard.fetchInBackground(
        Pasteboard::ReadPurpose::capture,
        [stillThere, text](
            const QMimeData* mime) { *stillThere = PasteboardOffer(mime).string(PasteboardType::string) == text; },
        [self, stillThere, &pasteboard, changeCount] {
            if (!self || !*stillThere || pasteboard.changeCount() != changeCount)
                return;
            // The clearing is our own change: the poll must not take it as a copy.
            self->lastChangeCount_ = pasteboard.clearContents();
        });
}
