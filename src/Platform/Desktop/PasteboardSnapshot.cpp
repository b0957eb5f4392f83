/*
 * Copies clipboard content into a plain list of format and byte pairs, which no longer depends on
 * the MIME object it was read from, and builds new MIME data from that list. Both directions keep
 * the list's order.
 */
#include "Platform/Desktop/PasteboardSnapshot.h"

#include "Platform/Desktop/Pasteboard.h"

namespace {

bool isSelectionBookkeeping(const QString& format)
{
    return format == QLatin1String("TARGETS") || format == QLatin1String("TIMESTAMP") || format == QLatin1String("MULTIPLE")
        || format == QLatin1String("SAVE_TARGETS");
}

} // namespace

PasteboardSnapshot PasteboardSnapshot::take(const Pasteboard& pasteboard)
{
    return of(pasteboard.contents());
}

PasteboardSnapshot PasteboardSnapshot::of(const QMimeData* mime)
{
    PasteboardSnapshot snapshot;
    if (!mime)
        return snapshot;
    const QStringList formats = mime->formats();
    for (const QString& format : formats) {
        if (isSelectionBookkeeping(format))
            continue;
        // A format the owner lists but does not hand over is left out.
        const QByteArray bytes = mime->data(format);
        // Tests isNull(), not isEmpty(): a format handed over with zero bytes is still content and
        // is kept.
        if (!bytes.isNull())
            snapshot.formats.append({format, bytes});
    }
    return snapshot;
}

std::unique_ptr<QMimeData> PasteboardSnapshot::mimeData() const
{
    auto mime = std::make_unique<QMimeData>();
    for (const auto& [format, bytes] : formats)
        mime->setData(format, bytes);
    return mime;
}
