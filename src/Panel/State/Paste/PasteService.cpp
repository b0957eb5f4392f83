#include "Panel/State/Paste/PasteService.h"

#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/State/Paste/ItemPasteboardWriters.h"
#include "Panel/State/Paste/PasteChordTable.h"
#include "Panel/State/Paste/PasteJournal.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Desktop/KeyEventPoster.h"
#include "Platform/Desktop/PasteAccess.h"
#include "Platform/Desktop/Pasteboard.h"

#include <QCoreApplication>
#include <QMimeData>

namespace {

bool isOwnWindow(const ActiveWindow::Info& window)
{
    return window.processIdentifier != 0 && window.processIdentifier == QCoreApplication::applicationPid();
}

} // namespace

PasteService::PasteService(Services services)
    : services_(std::move(services))
{
}

PasteService::~PasteService()
{
    *alive_ = false;
    if (!delivery_)
        return;
    if (delivery_->check)
        services_.clock.cancel(delivery_->check);
    stopWatchingRequests();
}

bool PasteService::isOwnWindowActive() const
{
    const auto active = services_.windows.active();
    return active && isOwnWindow(*active);
}

bool PasteService::isTargetActive(const Target& target) const
{
    const auto active = services_.windows.active();
    if (!target)
        return !active || !isOwnWindow(*active);
    return active && active->id == target->id;
}

void PasteService::ignoreOwnChange(qint64 changeCount) const
{
    if (ClipboardMonitor* monitor = services_.monitor())
        monitor->ignoreNextChange(changeCount);
}

std::chrono::milliseconds PasteService::now() const
{
    return services_.clock.uptime();
}

void PasteService::pasteItem(const ClipboardItem& chosen, const Target& target, bool plainText, Delay delay)
{
    const std::shared_ptr<ClipboardItem> reference = chosen.pinnedReference();
    enqueue({ItemPasteboardWriters::pasteContents(reference ? *reference : chosen, plainText), target, delay});
}

void PasteService::pasteText(const QString& text, const Target& target, Delay delay)
{
    auto content = std::make_unique<QMimeData>();
    content->setText(text);
    enqueue({std::move(content), target, delay});
}

qint64 PasteService::writeItemToPasteboard(const ClipboardItem& item, Pasteboard& pasteboard, bool plainText)
{
    return pasteboard.setContents(ItemPasteboardWriters::pasteContents(item, plainText).release());
}

qint64 PasteService::writePasteboardObjects(const PasteboardSnapshot& snapshot)
{
    const qint64 changeCount = services_.clipboard.setContents(snapshot.mimeData().release());
    ignoreOwnChange(changeCount);
    return changeCount;
}

void PasteService::enqueue(Job job)
{
    queue_.push_back(std::move(job));
    if (!busy_)
        startNext();
    else if (delivery_ && delivery_->awaiting)
        scheduleDeliveryCheck(); // the paste under way need not hold a restore any more
}

// A run of pastes keeps the snapshot taken before its first, unless someone
// copied after our last write: then that copy is what comes back.
void PasteService::startNext()
{
    if (queue_.empty()) {
        busy_ = false;
        finishRun();
        return;
    }
    busy_ = true;
    Pasteboard& pasteboard = services_.clipboard;
    const bool clipboardMovedOn = ownWriteChangeCount_ && *ownWriteChangeCount_ != pasteboard.changeCount();
    if (runOpen_ && !clipboardMovedOn) {
        writeAndType();
        return;
    }
    runOpen_ = true;
    // Read before the first write: once we own the clipboard the content
    // of the program that had it is gone.
    std::weak_ptr<bool> alive = alive_;
    pasteboard.fetch(Pasteboard::ReadPurpose::everything, [this, alive](const QMimeData* previous) {
        if (alive.expired())
            return;
        if (previous) {
            pendingRestoreSnapshot = PasteboardSnapshot::of(previous);
            // Kept outside before our first write, so that nothing is
            // written that a kill could keep from being put back.
            if (journal_)
                journal_->keep(*pendingRestoreSnapshot);
        } else {
            // An owner that does not answer leaves nothing to put back; the
            // pasted content then stays rather than an empty clipboard.
            pendingRestoreSnapshot.reset();
            Log::standardOutput(
                QStringLiteral("PasteService: the clipboard gave no answer; the pasted content stays on it"));
        }
        writeAndType();
    });
}

void PasteService::writeAndType()
{
    Job job = std::move(queue_.front());
    queue_.pop_front();
    const qint64 changeCount = services_.clipboard.setContents(job.content.release());
    ignoreOwnChange(changeCount);
    ownWriteChangeCount_ = changeCount;

    const Target target = job.target;
    const Delay delay = job.delay;
    if (target && !isTargetActive(target))
        services_.windows.activate(target->id);
    std::weak_ptr<bool> alive = alive_;
    services_.clock.scheduleOnce(delay, [this, alive, delay, target] {
        if (alive.expired())
            return;
        whenTargetActive(target, delay, [this, target] {
            typeKeystroke(target, [this](bool typed) {
                lastTyped_ = typed;
                if (typed) {
                    awaitDelivery();
                } else {
                    delivery_.reset();
                    startNext();
                }
            });
        });
    });
}

void PasteService::whenTargetActive(const Target& target, Delay budget, std::function<void()> then)
{
    if (isTargetActive(target) || budget <= Delay::zero()) {
        then();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    services_.clock.scheduleOnce(activationPollInterval, [this, alive, target, budget, then = std::move(then)]() mutable {
        if (!alive.expired())
            whenTargetActive(target, budget - activationPollInterval, std::move(then));
    });
}

void PasteService::typeKeystroke(const Target& target, std::function<void(bool typed)> then)
{
    // Without a target the keystroke goes to the active window, never ours.
    if (!target && isOwnWindowActive())
        return then(false);
    if (!PasteAccess::isTrusted()) {
        explainPasteAccess(target);
        return then(false);
    }
    if (!isTargetActive(target)) {
        Log::standardOutput(QStringLiteral("PasteService: the target window is not active; no keystroke sent"));
        return then(false);
    }
    // The active window is the target here; its own record names its class
    // even when the caller's did not.
    const auto active = services_.windows.active();
    delivery_ = Delivery{};
    delivery_->window = active ? active : target;
    const KeyEventPoster::Chord chord =
        delivery_->window ? PasteChordTable::chordFor(*delivery_->window) : KeyEventPoster::Chord::controlV;
    if (!PasteChordTable::pastesPrimarySelection(chord))
        return post(chord, std::move(then));
    if (!primarySelection_)
        return post(KeyEventPoster::Chord::controlShiftV, std::move(then));
    // Terminals that paste the PRIMARY selection get the content there too,
    // for as long as the paste lasts.
    std::weak_ptr<bool> alive = alive_;
    primarySelection_->fetch(Pasteboard::ReadPurpose::everything,
        [this, alive, chord, then = std::move(then)](const QMimeData* previous) mutable {
            if (alive.expired() || !delivery_)
                return;
            delivery_->primaryLent = true;
            if (previous)
                delivery_->previousPrimary = PasteboardSnapshot::of(previous);
            delivery_->primaryChangeCount =
                primarySelection_->setContents(PasteboardSnapshot::take(services_.clipboard).mimeData().release());
            post(chord, std::move(then));
        });
}

// The target's requests are watched from before the keystroke: it may ask
// as soon as the key arrives.
void PasteService::post(KeyEventPoster::Chord chord, std::function<void(bool typed)> then)
{
    delivery_->keystrokeAt = now();
    watchRequests(services_.clipboard);
    if (delivery_->primaryLent)
        watchRequests(*primarySelection_);
    const bool typed = services_.keys.post(chord);
    if (!typed)
        stopWatchingRequests();
    then(typed);
}

void PasteService::watchRequests(Pasteboard& pasteboard)
{
    pasteboard.setRequestObserver([this, &pasteboard](std::uint64_t requestor) { noteRequest(pasteboard, requestor); });
}

void PasteService::stopWatchingRequests()
{
    services_.clipboard.setRequestObserver(nullptr);
    if (delivery_ && delivery_->primaryLent)
        primarySelection_->setRequestObserver(nullptr);
}

void PasteService::awaitDelivery()
{
    delivery_->awaiting = true;
    scheduleDeliveryCheck();
}

// Only the target's own requests count: a clipboard manager that reads
// every new owner's content says nothing about the target.
void PasteService::noteRequest(Pasteboard& pasteboard, std::uint64_t requestor)
{
    if (!delivery_)
        return;
    if (delivery_->window && delivery_->window->id != 0 && !pasteboard.sameProgram(requestor, delivery_->window->id))
        return;
    delivery_->lastRequestAt = now();
    if (delivery_->awaiting)
        scheduleDeliveryCheck();
}

void PasteService::scheduleDeliveryCheck()
{
    Clock& clock = services_.clock;
    if (delivery_->check)
        clock.cancel(delivery_->check);
    const std::chrono::milliseconds due = delivery_->lastRequestAt
        ? std::max(*delivery_->lastRequestAt + deliverySettle, delivery_->keystrokeAt + minimumHold())
        : delivery_->keystrokeAt + deliveryBound;
    std::weak_ptr<bool> alive = alive_;
    delivery_->check = clock.scheduleOnce(std::max(Delay::zero(), due - now()), [this, alive] {
        if (alive.expired() || !delivery_)
            return;
        delivery_->check = 0;
        checkDelivery();
    });
}

// The last paste of a run holds the restore at least restoreDelay; a paste
// waiting behind it goes on as soon as the target has its content.
PasteService::Delay PasteService::minimumHold() const
{
    return queue_.empty() ? restoreDelay : Delay::zero();
}

void PasteService::checkDelivery()
{
    const auto at = now();
    if (delivery_->lastRequestAt) {
        if (at < *delivery_->lastRequestAt + deliverySettle || at < delivery_->keystrokeAt + minimumHold())
            return scheduleDeliveryCheck();
    } else {
        Log::standardOutput(QStringLiteral("PasteService: the target did not ask for the pasted content"));
    }
    finishDelivery();
}

void PasteService::finishDelivery()
{
    stopWatchingRequests();
    if (delivery_->primaryLent) {
        // A selection the user made meanwhile stays; one we could not read
        // stays lent rather than emptied.
        if (delivery_->previousPrimary && primarySelection_->changeCount() == delivery_->primaryChangeCount)
            primarySelection_->setContents(delivery_->previousPrimary->mimeData().release());
    }
    delivery_.reset();
    startNext();
}

void PasteService::finishRun()
{
    if (!runOpen_)
        return;
    runOpen_ = false;
    if (journal_)
        journal_->clear();
    const std::optional<PasteboardSnapshot> snapshot = std::exchange(pendingRestoreSnapshot, std::nullopt);
    // Nothing typed: the content stays for the user to paste by hand. A
    // copy made since our write is kept.
    if (!snapshot || !lastTyped_ || services_.clipboard.changeCount() != ownWriteChangeCount_)
        return;
    writePasteboardObjects(*snapshot);
    ownWriteChangeCount_.reset();
}

void PasteService::restoreCutOffPaste()
{
    std::optional<PasteboardSnapshot> left = journal_ ? journal_->takeLeftOver() : std::nullopt;
    if (!left)
        return;
    std::weak_ptr<bool> alive = alive_;
    services_.clipboard.fetch(Pasteboard::ReadPurpose::capture, [this, alive, left](const QMimeData* now) {
        if (alive.expired() || (now && !now->formats().isEmpty()))
            return;
        writePasteboardObjects(*left);
        Log::standardOutput(QStringLiteral("PasteService: put back the clipboard of a paste that was cut off"));
    });
}

bool PasteService::requestPasteAccess()
{
    services_.defaults.setValue(requestedKey, true);
    return PasteAccess::isTrusted();
}

void PasteService::explainPasteAccessLater(const Target& target, Delay delay)
{
    std::weak_ptr<bool> alive = alive_;
    services_.clock.scheduleOnce(delay, [this, alive, target] {
        if (!alive.expired())
            explainPasteAccess(target);
    });
}

void PasteService::explainPasteAccess(const Target& target)
{
    AppSettings& settings = services_.settings;
    if (settings.hasExplainedPasteAccess() || isOwnWindowActive() || !explanationPrompt_)
        return;
    settings.setHasExplainedPasteAccess(true);
    const int answer = explanationPrompt_(explanationTitle, explanationText, {allowButton, notNowButton});
    if (answer == 0)
        requestPasteAccess();
    else if (target)
        services_.windows.activate(target->id);
}
