/*
 * Holds the current content in a shared pointer and passes it to readers directly or on a worker
 * thread. The writing and copying calls end in setContents(), the one place that replaces the
 * content and raises the change count; addLazily() alters the content in place.
 */
#include "support/FakePasteboard.h"

#include <thread>

FakePasteboard::FakePasteboard()
{
    Pasteboard::setGeneral(this);
}

FakePasteboard::~FakePasteboard()
{
    Pasteboard::setGeneral(nullptr);
}

qint64 FakePasteboard::setContents(QMimeData* data)
{
    // A transfer still on its way keeps the content it was asked for.
    mime_.reset(data ? data : new QMimeData);
    // A new owner answers.
    silent = false;
    // Raised before the report, so an observer that asks for the count gets the new one.
    ++changeCount_;
    if (reporting)
        reportChange();
    return changeCount_;
}

qint64 FakePasteboard::clearContents()
{
    ++clearCount_;
    return setContents(nullptr);
}

void FakePasteboard::copy(const QList<std::pair<QString, QByteArray>>& data)
{
    auto* mime = new QMimeData;
    for (const auto& [type, bytes] : data)
        mime->setData(type, bytes);
    setContents(mime);
}

void FakePasteboard::copyText(const QString& text)
{
    copy({{PasteboardType::string, text.toUtf8()}});
}

void FakePasteboard::copyImageObject(const QImage& image)
{
    auto* mime = new QMimeData;
    mime->setImageData(image);
    setContents(mime);
}

void FakePasteboard::addLazily(const QString& type, const QByteArray& bytes)
{
    mime_->setData(type, bytes);
}

void FakePasteboard::fetch(ReadPurpose, Fetched done)
{
    // contents() counts the read; a silent owner gives null and no count.
    done(silent ? nullptr : contents());
}

void FakePasteboard::fetchInBackground(ReadPurpose, Fetched work, std::function<void()> done)
{
    if (!silent)
        ++contentsReads_;
    // Sharing the pointer keeps this content alive when a later copy replaces mime_.
    held_.push_back({silent ? nullptr : mime_, std::move(work), std::move(done)});
    if (!holdTransfers)
        finishTransfers();
}

void FakePasteboard::finishTransfers()
{
    // The list is emptied first, so a done callback may ask for another transfer without changing
    // the one being walked.
    for (Transfer& transfer : std::exchange(held_, {})) {
        std::thread worker([&transfer] { transfer.work(transfer.content.get()); });
        // Joining before done() means the work has finished by then, and transfers run one at a
        // time in the order asked.
        worker.join();
        transfer.done();
    }
}
