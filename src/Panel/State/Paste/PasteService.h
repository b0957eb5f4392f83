#pragma once

#include "Platform/Core/Clock.h"
#include "Platform/Desktop/ActiveWindow.h"
#include "Platform/Desktop/KeyEventPoster.h"
#include "Platform/Desktop/PasteboardSnapshot.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class ClipboardItem;
class ClipboardMonitor;
class Pasteboard;
class PasteJournal;
class QMimeData;
class UserDefaults;

// Pastes a chosen history item (or a text that is no item) into another
// window: the content goes on the clipboard, the target window is activated
// and checked, the paste keystroke is typed a moment later, and once the
// target has taken the content the clipboard gets back what it held before.
// On X11 the content moves only when the target asks for it, so the restore
// waits for the target's request (or, when none comes, for a bound). Pastes
// chosen while one is under way wait their turn and are typed in order; a
// run of them restores once, after the last. Also offers the one-time
// explanation shown when keystrokes cannot be typed. One instance for the
// whole run; main thread only. Its delayed steps run on its clock's timers.
class PasteService {
public:
    using Target = std::optional<ActiveWindow::Info>;
    using Delay = std::chrono::milliseconds;

    // The callers' delays before the keystroke.
    static constexpr Delay itemPasteDelay{100};
    static constexpr Delay dropPasteDelay{250};
    static constexpr Delay stringPasteDelay{50};
    // The restore comes no sooner than this after the last keystroke...
    static constexpr Delay restoreDelay{300};
    // ...and once the target has asked for nothing more for this long...
    static constexpr Delay deliverySettle{100};
    // ...or, when the target never asks, this long after the keystroke.
    static constexpr Delay deliveryBound{5000};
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

    // What a paste works with; each outlives the service.
    struct Services {
        Clock& clock;
        // The clipboard a paste writes and restores.
        Pasteboard& clipboard;
        ActiveWindow& windows;
        KeyEventPoster& keys;
        // Whether the explanation was shown.
        AppSettings& settings;
        // Where the request for paste access is remembered.
        UserDefaults& defaults;
        // The capture engine, told to skip our own writes; none before
        // capture started.
        std::function<ClipboardMonitor*()> monitor;
    };

    explicit PasteService(Services services);
    ~PasteService();

    // The clipboard contents to put back after the run of pastes in progress.
    std::optional<PasteboardSnapshot> pendingRestoreSnapshot;

    // Pastes the item (a pinned copy pastes its pinned item) into target
    // after delay; waits behind a paste under way.
    void pasteItem(const ClipboardItem& chosen, const Target& target, bool plainText, Delay delay);
    // The same for a plain text.
    void pasteText(const QString& text, const Target& target, Delay delay);
    // A paste is under way or waiting, or its restore is still due.
    bool isPasting() const { return runOpen_; }

    // Writes the item's forms (one change) and returns its change count.
    static qint64 writeItemToPasteboard(const ClipboardItem& item, Pasteboard& pasteboard, bool plainText);
    // Replaces the clipboard with snapshot; the monitor skips the change.
    qint64 writePasteboardObjects(const PasteboardSnapshot& snapshot);

    // Records the request; keystrokes need no permission on X11, so there
    // is no prompt to show and the answer is whether they are available.
    bool requestPasteAccess();
    // Shows the explanation once (not while our own window is active);
    // "Not Now" gives the focus back to target.
    void explainPasteAccess(const Target& target);
    // The same after delay, unless the service is gone by then.
    void explainPasteAccessLater(const Target& target, Delay delay);

    // Shows the explanation alert (title, text, buttons); returns the chosen
    // button's index. Installed by the application; without one nothing is
    // shown and the explanation waits.
    using ExplanationPrompt = std::function<int(const QString& title, const QString& text, const QStringList& buttons)>;
    void setExplanationPrompt(ExplanationPrompt prompt) { explanationPrompt_ = std::move(prompt); }
    // Where the content from before a run of pastes is kept until the run
    // has put it back; absent (tests): in memory only.
    void setJournal(PasteJournal* journal) { journal_ = journal; }
    // Puts back what a run cut off before its restore (the program killed
    // meanwhile) kept in the journal, unless another program has put
    // something on the clipboard since. Called first thing at start.
    void restoreCutOffPaste();
    // The X11 PRIMARY selection, offered to terminals that paste it; absent
    // (tests, no display): such terminals get the clipboard's keystroke.
    void setPrimarySelection(Pasteboard* primary) { primarySelection_ = primary; }

private:
    struct Job {
        std::unique_ptr<QMimeData> content;
        Target target;
        Delay delay;
    };
    // The keystroke typed for the paste in progress and the target's answer.
    struct Delivery {
        std::optional<ActiveWindow::Info> window;
        std::chrono::milliseconds keystrokeAt{0};
        std::optional<std::chrono::milliseconds> lastRequestAt;
        // The keystroke is typed and the target's answer awaited.
        bool awaiting = false;
        Clock::TimerId check = 0;
        // The PRIMARY selection lent to the target, and what it held before.
        bool primaryLent = false;
        std::optional<PasteboardSnapshot> previousPrimary;
        qint64 primaryChangeCount = 0;
    };

    void enqueue(Job job);
    void startNext();
    void writeAndType();
    void whenTargetActive(const Target& target, Delay budget, std::function<void()> then);
    // Types the keystroke when the target (or, without one, any window but
    // ours) is active; then(typed).
    void typeKeystroke(const Target& target, std::function<void(bool typed)> then);
    void post(KeyEventPoster::Chord chord, std::function<void(bool typed)> then);
    void watchRequests(Pasteboard& pasteboard);
    void stopWatchingRequests();
    void awaitDelivery();
    void noteRequest(Pasteboard& pasteboard, std::uint64_t requestor);
    void scheduleDeliveryCheck();
    Delay minimumHold() const;
    void checkDelivery();
    void finishDelivery();
    void finishRun();
    bool isOwnWindowActive() const;
    bool isTargetActive(const Target& target) const;
    void ignoreOwnChange(qint64 changeCount) const;
    std::chrono::milliseconds now() const;

    Services services_;

    std::deque<Job> queue_;
    bool busy_ = false;
    bool runOpen_ = false;
    bool lastTyped_ = false;
    std::optional<Delivery> delivery_;
    // The change count of our last write of an item; a different count at
    // restore time means someone copied since, and that copy is kept.
    std::optional<qint64> ownWriteChangeCount_;
    ExplanationPrompt explanationPrompt_;
    Pasteboard* primarySelection_ = nullptr;
    PasteJournal* journal_ = nullptr;
    // Lets callbacks of reads still under way notice that the service is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
