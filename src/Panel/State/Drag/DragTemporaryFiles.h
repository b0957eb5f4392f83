#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class ClipboardItem;
class Clock;

// Files that an image stored without a file on disk is dragged out as, so a
// file manager or an upload field receives a real file with a readable name.
// Each dragged item gets a folder named by its identifier inside a private
// base folder of the user (0700, never the shared /tmp): by default
// $XDG_RUNTIME_DIR/stovary/drag, else stovary/drag in the cache directory.
// Files are created exclusively, written atomically and readable by the user
// only; removal walks the tree without following symbolic links. Failures
// are swallowed: the drag simply offers no file. Main thread only.
class DragTemporaryFiles {
public:
    static constexpr std::chrono::seconds cleanupDelay{60};
    static constexpr std::chrono::seconds staleAge{3600};
    // Grapheme clusters kept of a label used as a file name.
    static constexpr int labelLimit = 80;

    // Files under baseFolder; the folder (and its parents) is created on
    // first use. The removals run on clock's timers and its time tells what
    // is stale.
    DragTemporaryFiles(QString baseFolder, Clock& clock);

    // $XDG_RUNTIME_DIR/stovary/drag, or stovary/drag in the cache directory
    // when there is no runtime directory.
    static QString defaultBaseFolder();

    const QString& baseFolder() const { return baseFolder_; }

    // Writes bytes as the item's drag file and returns its URL; an existing
    // drag file of ours for the item is reused without writing again.
    std::optional<QUrl> write(const QByteArray& bytes, const ClipboardItem& item);
    // Removes the item folders of files cleanupDelay after now.
    void scheduleCleanup(const QList<QUrl>& files);
    // Removes item folders not modified within staleAge (left by a quit or a
    // crash before their removal).
    void purgeStaleDragFiles();

    static QString fileName(const ClipboardItem& item, const QByteArray& data);
    static QString sanitizedFileName(const QString& text);
    // "png", "jpg" or "gif", from the data's first bytes.
    static QString imageExtension(const QByteArray& data);

private:
    QString baseFolder_;
    Clock& clock_;
};
