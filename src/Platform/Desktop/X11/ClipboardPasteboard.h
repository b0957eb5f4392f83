#pragma once

#include "Platform/Desktop/Pasteboard.h"

#include <QClipboard>
#include <QObject>

#include <memory>

class X11SelectionReader;
class X11SelectionRequestWatch;

// The general pasteboard on X11: the CLIPBOARD selection through QClipboard.
// Qt reports every change of the selection's owner (XFixes selection events);
// each one raises the change count. Our own writes raise it exactly once,
// whatever Qt reports for them, so a writer can name the count of its write.
// Another program's content is fetched off this thread (Qt itself would wait
// here up to 5 s for an owner that does not answer); contents() reads it
// here and is for content of our own. Work on a large content runs on the
// thread of a second reader (fetchInBackground).
class ClipboardPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    // mode: the CLIPBOARD selection (the general pasteboard) or the PRIMARY
    // selection (what is selected, pasted by the middle button and by some
    // terminals' keys).
    explicit ClipboardPasteboard(QClipboard::Mode mode = QClipboard::Clipboard, QObject* parent = nullptr);
    ~ClipboardPasteboard() override;

    qint64 changeCount() const override { return changeCount_; }
    // Qt reports every change of the selection's owner.
    bool reportsChanges() const override { return clipboard_ != nullptr; }
    const QMimeData* contents() const override;
    qint64 setContents(QMimeData* data) override;
    qint64 clearContents() override;
    void fetch(ReadPurpose purpose, Fetched done) override;
    void fetchInBackground(ReadPurpose purpose, Fetched work, std::function<void()> done) override;
    bool sameProgram(std::uint64_t requestor, std::uint64_t window) const override;

private:
    void clipboardChanged();
    // Waits for the read at work to end and leaves the queued ones; later
    // fetches read through Qt.
    void endReads();
    bool ownsContent() const;
    QByteArray selectionName() const;

    QClipboard* clipboard_;
    QClipboard::Mode mode_;
    qint64 changeCount_ = 0;
    bool writing_ = false;
    std::unique_ptr<X11SelectionReader> reader_;
    // The reads of fetchInBackground, made when first asked for: their
    // transfers and the work after them hold up no other fetch.
    std::unique_ptr<X11SelectionReader> backgroundReader_;
    std::unique_ptr<X11SelectionRequestWatch> requests_;
};
