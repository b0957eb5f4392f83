/*
 * Listens to one picker at a time, a desktop program or our own window, and reports the choice
 * through the callback given to open. For a desktop program a timer compares the clipboard's
 * change count with the one taken before the start; a change leads to an asynchronous read.
 * stopWatching is the common end of that path: it runs before a new open, after a choice, on
 * failure and on destruction.
 */
#include "Panel/Views/CharacterPalette.h"

#include "Panel/Views/EmojiCatalog.h"
#include "Panel/Views/EmojiPickerWindow.h"
#include "Panel/Views/EmojiText.h"
#include "Platform/Core/Log.h"
#include "Platform/Desktop/Pasteboard.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr std::chrono::milliseconds pollInterval{100};
constexpr std::chrono::milliseconds pickerStartLimit{2000};
// How long the clipboard is still watched after the picker ended: the copy
// may reach the clipboard just after the picker's process is gone.
constexpr int pollsAfterExit = 20;

} // namespace

QList<CharacterPalette::DesktopPicker> CharacterPalette::knownDesktopPickers()
{
    return {
        {QStringLiteral("plasma-emojier"), {}},
        {QStringLiteral("ibus"), {QStringLiteral("emoji")}},
        {QStringLiteral("gnome-characters"), {}},
    };
}

std::optional<CharacterPalette::DesktopPicker> CharacterPalette::installedDesktopPicker(const FindExecutable& find)
{
    for (const DesktopPicker& picker : knownDesktopPickers()) {
        // The path found replaces the bare program name, so the later start runs exactly the
        // program that was looked up.
        const QString path = find ? find(picker.program) : QStandardPaths::findExecutable(picker.program);
        if (!path.isEmpty())
            return DesktopPicker{path, picker.arguments};
    }
    return std::nullopt;
}

CharacterPalette::CharacterPalette(Pasteboard& clipboard, QObject* parent)
    : QObject(parent)
    , clipboard_(clipboard)
    , desktopPicker_(installedDesktopPicker())
    , emojiListPath_(EmojiCatalog::systemListPath)
{
    poll_ = new QTimer(this);
    poll_->setInterval(pollInterval);
    connect(poll_, &QTimer::timeout, this, &CharacterPalette::pollClipboard);
}

CharacterPalette::~CharacterPalette()
{
    // QProcess ends its program when it is destroyed, so a running picker must be let go before
    // this object deletes its children.
    stopWatching();
    if (window_)
        window_->close();
}

bool CharacterPalette::open(std::function<void(const QString&)> onPick, const QRect& beside)
{
    // Kept in a member because our own window may open later, when the desktop picker turns out to
    // fail.
    beside_ = beside;
    stopWatching();
    if (window_)
        window_->close();
    onPick_ = std::move(onPick);
    if (desktopPicker_ && openDesktopPicker(*desktopPicker_))
        return true;
    return openOwnWindow();
}

bool CharacterPalette::openOwnWindow()
{
    std::optional<EmojiCatalog> catalog = EmojiCatalog::load(emojiListPath_);
    if (!catalog) {
        Log::standardOutput(QStringLiteral("CharacterPalette: no emoji list at ") + emojiListPath_);
        return false;
    }
    window_ = new EmojiPickerWindow(std::move(*catalog), onPick_);
    if (QScreen* screen = beside_.isNull() ? nullptr : QGuiApplication::screenAt(beside_.center()))
        window_->move(EmojiPickerWindow::placeBeside(beside_, window_->size(), screen->availableGeometry()));
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}

bool CharacterPalette::openDesktopPicker(const DesktopPicker& picker)
{
    process_ = new QProcess(this);
    process_->setProgram(picker.program);
    process_->setArguments(picker.arguments);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && exitCode == 0) {
            pollsAfterExit_ = pollsAfterExit;
            return;
        }
        // A picker that fails (its service not running, say) would leave
        // the user with nothing: offer our own window instead.
        Log::standardOutput(QStringLiteral("CharacterPalette: the desktop picker failed; opening our own"));
        stopWatching();
        openOwnWindow();
    });
    // Taken before the start, so that a copy made by a quick picker still counts as a change.
    clipboardCountAtStart_ = clipboard_.changeCount();
    pollsAfterExit_ = -1;
    process_->start();
    // A program that cannot start never emits finished, so this case is handled here; open then
    // falls back to our own window.
    if (!process_->waitForStarted(int(pickerStartLimit.count()))) {
        Log::standardOutput(QStringLiteral("CharacterPalette: could not start ") + picker.program);
        stopWatching();
        return false;
    }
    poll_->start();
    return true;
}

bool CharacterPalette::isWatchingClipboard() const
{
    return poll_->isActive();
}

void CharacterPalette::pollClipboard()
{
    if (!poll_->isActive())
        return;
    Pasteboard& pasteboard = clipboard_;
    if (pasteboard.changeCount() != clipboardCountAtStart_) {
        // Remembered before the read, so that one change leads to one fetch: going from 7 to 8
        // fetches once, and later polls at 8 do nothing.
        clipboardCountAtStart_ = pasteboard.changeCount();
        // The picker's copy is read off this thread, like any program's.
        QPointer<CharacterPalette> self(this);
        pasteboard.fetch(Pasteboard::ReadPurpose::capture, [self](const QMimeData* mime) {
            const QString text = PasteboardOffer(mime).string(PasteboardType::string).value_or(QString());
            if (!self || !self->poll_->isActive() || !isEmojiOnly(text))
                return;
            // The callback is copied and called last: it may open the picker again, and a
            // stopWatching after it would end that new watch.
            auto onPick = self->onPick_;
            self->stopWatching();
            if (onPick)
                onPick(text);
        });
    }
    // While the picker runs the value is -1 and nothing is counted. After its exit 20 goes down by
    // one per poll, and the 21st poll finds 0 and stops, about two seconds later.
    if (pollsAfterExit_ >= 0 && pollsAfterExit_-- == 0)
        stopWatching();
}

void CharacterPalette::stopWatching()
{
    poll_->stop();
    pollsAfterExit_ = -1;
    if (process_) {
        // Without this the finished handler could still open our own window for a picker already
        // given up.
        process_->disconnect(this);
        if (process_->state() != QProcess::NotRunning) {
            // The picker is the user's window; leave it to them, just stop
            // listening to it.
            process_->setParent(nullptr);
            connect(process_, &QProcess::finished, process_, &QObject::deleteLater);
        } else {
            // Deleted later, not at once, because this may run inside the process's own finished
            // signal.
            process_->deleteLater();
        }
        process_ = nullptr;
    }
}
