/*
 * Turns the result of opening the history store into a warning and acts on the answer. make picks
 * at most one main text from the recovery, may add the fallback-folder text, and lists the
 * buttons; show passes the result to the caller's presenter and gets back a button index. The two
 * depend on the same order of buttons: index 0 means reveal only when files were kept.
 */
#include "Model/StoreRecoveryAlert.h"

StoreRecoveryAlert StoreRecoveryAlert::make(const StoreRecovery& recovery)
{
    StoreRecoveryAlert alert;
    alert.messageText = QStringLiteral("Stovary could not open your clipboard history");
    // The first match wins, so the order matters: a recovery with both salvaged items and a kept
    // folder must reach the salvage text before the one that calls the new history empty.
    if (recovery.isInMemory && recovery.otherInstanceRunning)
        alert.informativeText = QStringLiteral(
            "Another copy of Stovary is running and is using the history. This one keeps what you copy for this "
            "session only and nothing is saved when you quit.");
    else if (recovery.isInMemory)
        alert.informativeText = QStringLiteral(
            "Stovary started a temporary history instead. What you copy now is kept for this session only and "
            "nothing is saved when you quit. Your old history files were not deleted.");
    else if (recovery.salvagedItems > 0)
        alert.informativeText = QStringLiteral(
            "Stovary started a new history with the %1 items it could still read from the old one. Your old history "
            "was not deleted: those files were moved into a folder called Unreadable Stores, next to where the "
            "history is kept.")
                                    .arg(recovery.salvagedItems);
    else if (recovery.keptFilesAt)
        alert.informativeText = QStringLiteral(
            "Stovary started a new, empty history. Your old history was not deleted: those files were moved into a "
            "folder called Unreadable Stores, next to where the history is kept.");
    // Independent of the choice above. With only a fallback folder set, the text is still empty
    // here and gets no leading space.
    if (recovery.fallbackFolder) {
        const QString fallback = QStringLiteral(
            "The usual history folder cannot be written, so Stovary keeps the history in %1 instead; the history in "
            "the usual folder was left as it is.")
                                     .arg(*recovery.fallbackFolder);
        alert.informativeText += (alert.informativeText.isEmpty() ? QString() : QStringLiteral(" ")) + fallback;
    }
    if (recovery.keptFilesAt)
        alert.buttons << revealButton;
    alert.buttons << okButton;
    return alert;
}

void StoreRecoveryAlert::show(const StoreRecovery& recovery, const Presenter& present, const Reveal& reveal)
{
    const StoreRecoveryAlert alert = make(recovery);
    const int chosen = present ? present(alert) : -1;
    // Without kept files, index 0 is the OK button, so the index alone does not mean reveal. The
    // -1 used when there is no presenter matches no button.
    if (recovery.keptFilesAt && chosen == 0 && reveal)
        reveal(*recovery.keptFilesAt);
}
