#pragma once

#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QString>

#include <memory>
#include <utility>

class Pasteboard;

// A copy of everything a pasteboard offers, to put back later exactly as it
// was: every format with its bytes, in the owner's order, except the X11
// selection bookkeeping targets (TARGETS, TIMESTAMP, MULTIPLE,
// SAVE_TARGETS), which describe the selection rather than hold content.
struct PasteboardSnapshot {
    QList<std::pair<QString, QByteArray>> formats;

    static PasteboardSnapshot take(const Pasteboard& pasteboard);
    // The same of content already read (nullptr: an empty snapshot).
    static PasteboardSnapshot of(const QMimeData* mime);
    // The formats as new MIME data (empty data for an empty snapshot).
    std::unique_ptr<QMimeData> mimeData() const;

    bool isEmpty() const { return formats.isEmpty(); }
    bool operator==(const PasteboardSnapshot&) const = default;
};
