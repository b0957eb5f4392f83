#include "Platform/Desktop/X11/ClipboardPasteboard.h"

#include "Platform/Desktop/X11/X11SelectionFormats.h"
#include "Platform/Desktop/X11/X11SelectionReader.h"
#include "Platform/Desktop/X11/X11SelectionRequestWatch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

ClipboardPasteboard::ClipboardPasteboard(QClipboard::Mode mode, QObject* parent)
    : QObject(parent)
    , clipboard_(QGuiApplication::clipboard())
    , mode_(mode)
{
    if (!clipboard_)
        return;
    if (mode == QClipboard::Selection)
        connect(clipboard_, &QClipboard::selectionChanged, this, &ClipboardPasteboard::clipboardChanged);
    else
        connect(clipboard_, &QClipboard::dataChanged, this, &ClipboardPasteboard::clipboardChanged);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    reader_ = std::make_unique<X11SelectionReader>();
    // The readers' threads end with the event loop: a read at work after it
    // would use the capture's filters, statics of the process, while the
    // process destroys them before this object.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ClipboardPasteboard::endReads);
    requests_ = std::make_unique<X11SelectionRequestWatch>();
    const auto watched = mode == QClipboard::Selection ? X11SelectionRequestWatch::Selection::primary
                                                       : X11SelectionRequestWatch::Selection::clipboard;
    requests_->setObserver([this, watched](X11SelectionRequestWatch::Selection selection, std::uint32_t requestor) {
        if (selection == watched)
            reportRequest(requestor);
    });
}

ClipboardPasteboard::~ClipboardPasteboard() = default;

void ClipboardPasteboard::endReads()
{
    backgroundReader_.reset();
    reader_.reset();
}

bool ClipboardPasteboard::ownsContent() const
{
    return mode_ == QClipboard::Selection ? clipboard_->ownsSelection() : clipboard_->ownsClipboard();
}

QByteArray ClipboardPasteboard::selectionName() const
{
    return mode_ == QClipboard::Selection ? QByteArrayLiteral("PRIMARY") : QByteArrayLiteral("CLIPBOARD");
}

void ClipboardPasteboard::fetch(ReadPurpose purpose, Fetched done)
{
    if (!clipboard_ || !reader_ || ownsContent()) {
        done(contents());
        return;
    }
    reader_->read(
        selectionName(),
        [purpose](const QStringList& targets) { return X11SelectionFormats::targetsToRead(targets, purpose); }, this,
        [purpose, done = std::move(done)](std::optional<X11SelectionReader::Contents> read) {
            if (!read) {
                done(nullptr);
                return;
            }
            const std::unique_ptr<QMimeData> mime = X11SelectionFormats::mimeData(read->targets, read->data, purpose);
            done(mime.get());
        });
}

void ClipboardPasteboard::fetchInBackground(ReadPurpose purpose, Fetched work, std::function<void()> done)
{
    if (!clipboard_ || !reader_ || ownsContent()) {
        Pasteboard::fetchInBackground(purpose, std::move(work), std::move(done));
        return;
    }
    if (!backgroundReader_)
        backgroundReader_ = std::make_unique<X11SelectionReader>();
    // The reader's thread ends in our destructor, before this object is
    // gone, so done can be posted to it.
    backgroundReader_->read(
        selectionName(),
        [purpose](const QStringList& targets) { return X11SelectionFormats::targetsToRead(targets, purpose); },
        [this, purpose, work = std::move(work), done = std::move(done)](
            std::optional<X11SelectionReader::Contents> read) mutable {
            // Made, worked on and freed on the reader's thread: a large
            // content costs that thread only.
            {
                const std::unique_ptr<QMimeData> mime =
                    read ? X11SelectionFormats::mimeData(read->targets, read->data, purpose) : nullptr;
                work(mime.get());
            }
            QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
        });
}

bool ClipboardPasteboard::sameProgram(std::uint64_t requestor, std::uint64_t window) const
{
    return requests_ ? requests_->sameClient(static_cast<std::uint32_t>(requestor), static_cast<std::uint32_t>(window))
                     : requestor == window;
}

const QMimeData* ClipboardPasteboard::contents() const
{
    return clipboard_ ? clipboard_->mimeData(mode_) : nullptr;
}

qint64 ClipboardPasteboard::setContents(QMimeData* data)
{
    if (!clipboard_) {
        delete data;
        return changeCount_;
    }
    writing_ = true;
    clipboard_->setMimeData(data, mode_);
    writing_ = false;
    ++changeCount_;
    reportChange();
    return changeCount_;
}

qint64 ClipboardPasteboard::clearContents()
{
    if (!clipboard_)
        return changeCount_;
    // Owning an empty selection, rather than giving it up, keeps the X
    // server's owner-change report for the clearing from counting as a copy.
    return setContents(new QMimeData);
}

void ClipboardPasteboard::clipboardChanged()
{
    // While we own the selection, every change is one of our writes, which
    // counted itself already.
    if (writing_ || ownsContent())
        return;
    ++changeCount_;
    reportChange();
}
