/*
 * Holds what pasteboards have in common: merging items into one QMimeData for setContents(),
 * fetches that hand contents() to a callback, and access to the process-wide instances. The
 * fetches here start no thread of their own.
 */
#include "Platform/Desktop/Pasteboard.h"

#include "Platform/Desktop/X11/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>

namespace {

// Not owned: whoever installs a pasteboard keeps it alive until another, or null for the system
// clipboard, takes its place.
Pasteboard* installedGeneral = nullptr;

} // namespace

qint64 Pasteboard::writeItems(const QList<PasteboardItem>& items)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    QSet<QString> written;
    for (const PasteboardItem& item : items) {
        urls.append(item.fileURLs);
        for (const auto& [type, bytes] : item.data) {
            // One QMimeData holds one value per type, so the first item wins: of two items with
            // text only the first one's is offered, while the file URLs of both are kept.
            if (written.contains(type))
                continue;
            written.insert(type);
            if (type == PasteboardType::string) {
                mime->setText(QString::fromUtf8(bytes));
            } else if (type == PasteboardType::html) {
                mime->setHtml(QString::fromUtf8(bytes));
            } else {
                mime->setData(type, bytes);
                // The same mark in a second form: PasteboardOffer::types() reads a "secret" hint
                // as concealed when the first form is not offered.
                if (type == PasteboardType::concealed)
                    mime->setData(PasteboardType::passwordManagerHint, "secret");
            }
        }
    }
    // Without this check a plain text copy would offer an empty URL list as well.
    if (!urls.isEmpty())
        mime->setUrls(urls);
    return setContents(mime);
}

void Pasteboard::fetch(ReadPurpose, Fetched done)
{
    done(contents());
}

void Pasteboard::fetchInBackground(ReadPurpose purpose, Fetched work, std::function<void()> done)
{
    // Wrapping both in one callback keeps done after work, whenever fetch() delivers.
    fetch(purpose, [work = std::move(work), done = std::move(done)](const QMimeData* contents) {
        work(contents);
        done();
    });
}

Pasteboard& Pasteboard::general()
{
    if (installedGeneral)
        return *installedGeneral;
    // Built on first use, so a pasteboard installed beforehand keeps it from being created.
    static ClipboardPasteboard clipboard;
    return clipboard;
}

Pasteboard* Pasteboard::primarySelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->supportsSelection())
        return nullptr;
    static ClipboardPasteboard selection(QClipboard::Selection);
    return &selection;
}

void Pasteboard::setGeneral(Pasteboard* pasteboard)
{
    installedGeneral = pasteboard;
}
