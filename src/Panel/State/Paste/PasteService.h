#pragma once

#include "Platform/Desktop/ActiveWindow.h"
#include "Platform/Desktop/PasteboardSnapshot.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class ClipboardItem;
class Pasteboard;

// Pastes a chosen history item into another window: the item goes on the
// clipboard, the target window is activated and checked, the paste
// keystroke is typed a moment later, and afterwards the clipboard gets back
// what it held before. Also offers the one-time explanation shown when
// keystrokes cannot be typed. One instance for the whole run; main thread
// only. Its delayed steps run on Clock::shared() timers.
class PasteService {
public:
    using Target = std::optional<ActiveWindow::Info>;
    using Delay = std::chrono::milliseconds;

    // The callers' delays before the keystroke.
    static constexpr Delay itemPasteDelay{100};
    static constexpr Delay dropPasteDelay{250};
    static constexpr Delay stringPasteDelay{50};
    static constexpr Delay restoreDelay{300};
    // While the target is not yet active after the delay, it is checked this
    // often, for at most the delay once more.
    static constexpr Delay activationPollInterval{10};

    static inline const QString requestedKey = QStringLiteral("hasRequestedPasteAccess");
    static inline const QString explanationTitle = QStringLiteral("Let Stovary paste for you?");
    static inline const QString explanationText = QStringLiteral(
        "The item is on your clipboard. Press Ctrl+V to paste it. To have Stovary press Ctrl+V for you, "
        "the display server must offer synthetic keystrokes (the XTest extension), which this session does not.");
    static inline const QString allowButton = QStringLiteral("Allow");
    static inline const QString notNowButton = QStringLiteral("Not Now");

    static PasteService& shared();

    // The clipboard contents to put back after the paste in progress.
    std::optional<PasteboardSnapshot> pendingRestoreSnapshot;
    // Counts the restoring pastes; the newest one owns the restore.
    qint64 pasteGeneration = 0;

    // The whole protocol: snapshot (a waiting one is reused, so a run of
    // pastes restores what was there before the first), write the item (a
    // pinned copy writes its pinned item), then the keystroke after delay
    // and the restore.
    void pasteItem(const ClipboardItem& chosen, const Target& target, bool plainText, Delay delay);

    PasteboardSnapshot snapshotPasteboard() const;
    // Writes the item's forms (one change) and returns its change count.
    static qint64 writeItemToPasteboard(const ClipboardItem& item, Pasteboard& pasteboard, bool plainText);
    // Replaces the clipboard with snapshot; the monitor skips the change.
    qint64 writePasteboardObjects(const PasteboardSnapshot& snapshot);
    // Types the paste keystroke when the target (or, without one, any window
    // but ours) is the active window. True when it was typed.
    bool postPasteKeystroke(const Target& target);
    // Activates the target, waits delay (and, while the target is still not
    // active, up to delay more), types the keystroke, and when it was typed
    // and a snapshot is given, puts the snapshot back restoreDelay later,
    // unless a later paste started or the clipboard changed since our write.
    void pasteAfterDelay(Delay delay, Target target, std::optional<PasteboardSnapshot> snapshot, qint64 generation);
    // The same keystroke after delay, restoring nothing.
    void postPasteAfterDelay(Delay delay, Target target);

    // Records the request; keystrokes need no permission on X11, so there
    // is no prompt to show and the answer is whether they are available.
    bool requestPasteAccess();
    // Shows the explanation once (not while our own window is active);
    // "Not Now" gives the focus back to target.
    void explainPasteAccess(const Target& target);

    // Shows the explanation alert (title, text, buttons); returns the chosen
    // button's index. Installed by the application; without one nothing is
    // shown and the explanation waits.
    using ExplanationPrompt = std::function<int(const QString& title, const QString& text, const QStringList& buttons)>;
    void setExplanationPrompt(ExplanationPrompt prompt) { explanationPrompt_ = std::move(prompt); }
    // The X11 PRIMARY selection, offered to terminals that paste it; absent
    // (tests, no display): such terminals get the clipboard's keystroke.
    void setPrimarySelection(Pasteboard* primary) { primarySelection_ = primary; }

private:
    void whenTargetActive(const Target& target, Delay budget, std::function<void()> then);
    void finishPaste(qint64 generation, const std::optional<PasteboardSnapshot>& snapshot, bool posted);
    void offerInPrimarySelection();

    // The change count of our last write of an item; a different count at
    // restore time means someone copied since, and that copy is kept.
    std::optional<qint64> ownWriteChangeCount_;
    ExplanationPrompt explanationPrompt_;
    Pasteboard* primarySelection_ = nullptr;
};
