#include "Panel/State/Paste/PasteService.h"

#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/State/Paste/ItemPasteboardWriters.h"
#include "Panel/State/Paste/PasteChordTable.h"
#include "Platform/Core/Clock.h"
#include "Platform/Desktop/KeyEventPoster.h"
#include "Platform/Desktop/PasteAccess.h"
#include "Platform/Core/Log.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Core/UserDefaults.h"

#include <QCoreApplication>

namespace {

bool isOwnWindow(const ActiveWindow::Info& window)
{
    return window.processIdentifier != 0 && window.processIdentifier == QCoreApplication::applicationPid();
}

bool isOwnWindowActive()
{
    const auto active = ActiveWindow::shared().active();
    return active && isOwnWindow(*active);
}

bool isTargetActive(const PasteService::Target& target)
{
    const auto active = ActiveWindow::shared().active();
    if (!target)
        return !active || !isOwnWindow(*active);
    return active && active->id == target->id;
}

void ignoreOwnChange(qint64 changeCount)
{
    if (ClipboardMonitor* monitor = ClipboardMonitor::shared())
        monitor->ignoreNextChange(changeCount);
}

} // namespace

PasteService& PasteService::shared()
{
    static PasteService* const service = [] {
        auto* created = new PasteService;
        created->setPrimarySelection(Pasteboard::primarySelection());
        return created;
    }();
    return *service;
}

void PasteService::pasteItem(const ClipboardItem& chosen, const Target& target, bool plainText, Delay delay)
{
    Pasteboard& pasteboard = Pasteboard::general();
    // A waiting snapshot still stands for the clipboard from before the run
    // of pastes, unless someone copied after our last write.
    const bool clipboardMovedOn = ownWriteChangeCount_ && *ownWriteChangeCount_ != pasteboard.changeCount();
    if (!pendingRestoreSnapshot || clipboardMovedOn)
        pendingRestoreSnapshot = snapshotPasteboard();
    const PasteboardSnapshot snapshot = *pendingRestoreSnapshot;
    const qint64 generation = ++pasteGeneration;

    const std::shared_ptr<ClipboardItem> reference = chosen.pinnedReference();
    const qint64 changeCount = writeItemToPasteboard(reference ? *reference : chosen, pasteboard, plainText);
    ignoreOwnChange(changeCount);
    ownWriteChangeCount_ = changeCount;

    pasteAfterDelay(delay, target, snapshot, generation);
}

PasteboardSnapshot PasteService::snapshotPasteboard() const
{
    return PasteboardSnapshot::take(Pasteboard::general());
}

qint64 PasteService::writeItemToPasteboard(const ClipboardItem& item, Pasteboard& pasteboard, bool plainText)
{
    return pasteboard.setContents(ItemPasteboardWriters::pasteContents(item, plainText).release());
}

qint64 PasteService::writePasteboardObjects(const PasteboardSnapshot& snapshot)
{
    const qint64 changeCount = Pasteboard::general().setContents(snapshot.mimeData().release());
    ignoreOwnChange(changeCount);
    return changeCount;
}

bool PasteService::postPasteKeystroke(const Target& target)
{
    // Without a target the keystroke goes to the active window, never ours.
    if (!target && isOwnWindowActive())
        return false;
    if (!PasteAccess::isTrusted()) {
        explainPasteAccess(target);
        return false;
    }
    if (!isTargetActive(target)) {
        Log::standardOutput(QStringLiteral("PasteService: the target window is not active; no keystroke sent"));
        return false;
    }
    // The active window is the target here; its own record names its class
    // even when the caller's did not.
    const auto active = ActiveWindow::shared().active();
    const auto window = active ? active : target;
    const KeyEventPoster::Chord chord = window ? PasteChordTable::chordFor(*window) : KeyEventPoster::Chord::controlV;
    if (PasteChordTable::pastesPrimarySelection(chord)) {
        if (!primarySelection_)
            return KeyEventPoster::shared().post(KeyEventPoster::Chord::controlShiftV);
        offerInPrimarySelection();
    }
    return KeyEventPoster::shared().post(chord);
}

void PasteService::offerInPrimarySelection()
{
    Pasteboard* primary = primarySelection_;
    const PasteboardSnapshot previous = PasteboardSnapshot::take(*primary);
    const qint64 ours = primary->setContents(snapshotPasteboard().mimeData().release());
    Clock::shared().scheduleOnce(restoreDelay, [primary, previous, ours] {
        // A selection the user made meanwhile stays.
        if (primary->changeCount() == ours)
            primary->setContents(previous.mimeData().release());
    });
}

void PasteService::whenTargetActive(const Target& target, Delay budget, std::function<void()> then)
{
    if (isTargetActive(target) || budget <= Delay::zero()) {
        then();
        return;
    }
    Clock::shared().scheduleOnce(activationPollInterval, [this, target, budget, then = std::move(then)]() mutable {
        whenTargetActive(target, budget - activationPollInterval, std::move(then));
    });
}

void PasteService::pasteAfterDelay(Delay delay, Target target, std::optional<PasteboardSnapshot> snapshot, qint64 generation)
{
    if (target && !isTargetActive(target))
        ActiveWindow::shared().activate(target->id);
    Clock::shared().scheduleOnce(delay, [this, delay, target, snapshot, generation] {
        whenTargetActive(target, delay, [this, target, snapshot, generation] {
            const bool posted = postPasteKeystroke(target);
            if (snapshot && posted) {
                Clock::shared().scheduleOnce(
                    restoreDelay, [this, snapshot, generation] { finishPaste(generation, snapshot, true); });
            } else {
                finishPaste(generation, snapshot, posted);
            }
        });
    });
}

void PasteService::finishPaste(qint64 generation, const std::optional<PasteboardSnapshot>& snapshot, bool posted)
{
    // A later paste owns the waiting snapshot and its own restore.
    if (generation != pasteGeneration)
        return;
    pendingRestoreSnapshot.reset();
    if (!snapshot || !posted)
        return;
    if (ownWriteChangeCount_ && Pasteboard::general().changeCount() != *ownWriteChangeCount_)
        return;
    writePasteboardObjects(*snapshot);
    ownWriteChangeCount_.reset();
}

void PasteService::postPasteAfterDelay(Delay delay, Target target)
{
    if (target && !isTargetActive(target))
        ActiveWindow::shared().activate(target->id);
    Clock::shared().scheduleOnce(
        delay, [this, delay, target] { whenTargetActive(target, delay, [this, target] { postPasteKeystroke(target); }); });
}

bool PasteService::requestPasteAccess()
{
    UserDefaults::standard().setValue(requestedKey, true);
    return PasteAccess::isTrusted();
}

void PasteService::explainPasteAccess(const Target& target)
{
    AppSettings& settings = AppSettings::shared();
    if (settings.hasExplainedPasteAccess() || isOwnWindowActive() || !explanationPrompt_)
        return;
    settings.setHasExplainedPasteAccess(true);
    const int answer = explanationPrompt_(explanationTitle, explanationText, {allowButton, notNowButton});
    if (answer == 0)
        requestPasteAccess();
    else if (target)
        ActiveWindow::shared().activate(target->id);
}
