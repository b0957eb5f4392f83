#include "Panel/State/Drag/DragTemporaryFiles.h"

#include "Model/ClipboardItem.h"
#include "Platform/Core/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Longest file name most Linux file systems take, in bytes.
constexpr qsizetype fileNameByteLimit = 255;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// A folder of ours that nobody else can enter: created 0700 when missing;
// an existing one must be a real folder (not a link) owned by this user,
// and loses any group or other permission bits.
bool ensurePrivateFolder(const QString& path, bool createParents)
{
    if (createParents && !QDir().mkpath(QFileInfo(path).path()))
        return false;
    const QByteArray native = encoded(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info { };
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    std::remove(path);
    return 0;
}

// Removes path and everything below it; links are removed, never followed.
void removeTree(const QString& path)
{
    const QByteArray native = encoded(path);
    struct stat info { };
    if (::lstat(native.constData(), &info) != 0)
        return;
    if (!S_ISDIR(info.st_mode)) {
        ::unlink(native.constData());
        return;
    }
    ::nftw(native.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// A drag file written by us earlier for the same bytes.
bool isOwnFileOfSize(const QString& path, qsizetype size)
{
    struct stat info { };
    return ::lstat(encoded(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && info.st_size == size;
}

// Cuts whole grapheme clusters off the end until the name fits in bytes.
QString fitToByteLimit(QString stem, const QString& suffix)
{
    const qsizetype budget = fileNameByteLimit - suffix.toUtf8().size();
    while (!stem.isEmpty() && stem.toUtf8().size() > budget) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, stem);
        finder.toEnd();
        stem.truncate(finder.toPreviousBoundary());
    }
    return stem;
}

// A folder right inside base: one item's.
bool isItemFolder(const QString& base, const QString& folder)
{
    const QString cleanBase = QDir::cleanPath(base);
    const QString cleaned = QDir::cleanPath(folder);
    return QFileInfo(cleaned).path() == cleanBase && cleaned != cleanBase;
}

} // namespace

DragTemporaryFiles::DragTemporaryFiles(QString baseFolder, Clock& clock)
    : baseFolder_(std::move(baseFolder))
    , clock_(clock)
{
}

QString DragTemporaryFiles::defaultBaseFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/stovary/drag");
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/stovary/drag");
}

std::optional<QUrl> DragTemporaryFiles::write(const QByteArray& bytes, const ClipboardItem& item)
{
    const QString itemFolder = baseFolder_ + QLatin1Char('/') + item.id().toString(QUuid::WithoutBraces).toUpper();
    const QString path = itemFolder + QLatin1Char('/') + fileName(item, bytes);
    if (!ensurePrivateFolder(baseFolder_, true) || !ensurePrivateFolder(itemFolder, false))
        return std::nullopt;
    if (isOwnFileOfSize(path, bytes.size()))
        return QUrl::fromLocalFile(path);

    // A fresh side file (created exclusively, 0600) moved over the name, so
    // a reader never sees half a file and nothing planted there is reused.
    QTemporaryFile side(itemFolder + QStringLiteral("/.drag-XXXXXX"));
    if (!side.open() || side.write(bytes) != bytes.size() || !side.flush())
        return std::nullopt;
    if (::rename(encoded(side.fileName()).constData(), encoded(path).constData()) != 0)
        return std::nullopt;
    side.setAutoRemove(false);
    return QUrl::fromLocalFile(path);
}

void DragTemporaryFiles::scheduleCleanup(const QList<QUrl>& files)
{
    QStringList folders;
    for (const QUrl& file : files) {
        const QString folder = QFileInfo(file.toLocalFile()).path();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    if (folders.isEmpty())
        return;
    // Holds nothing of this object, which may be gone by then.
    clock_.scheduleOnce(cleanupDelay, [base = baseFolder_, folders] {
        for (const QString& folder : folders) {
            if (isItemFolder(base, folder))
                removeTree(folder);
        }
    });
}

void DragTemporaryFiles::purgeStaleDragFiles()
{
    QDir base(baseFolder_);
    if (!base.exists())
        return;
    const QDateTime cutoff = clock_.now().addSecs(-staleAge.count());
    const QStringList entries = base.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : entries) {
        const QString path = base.filePath(name);
        struct stat info { };
        const bool readable = ::lstat(encoded(path).constData(), &info) == 0;
        if (!readable || QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec) <= cutoff)
            removeTree(path);
    }
}

QString DragTemporaryFiles::fileName(const ClipboardItem& item, const QByteArray& data)
{
    const QString suffix = QLatin1Char('.') + imageExtension(data);
    if (const auto label = item.pinnedLabel()) {
        const QString trimmed = label->trimmed();
        if (!trimmed.isEmpty()) {
            const QString stem = fitToByteLimit(sanitizedFileName(trimmed), suffix);
            if (!stem.isEmpty())
                return stem + suffix;
        }
    }
    const QString date = item.timestamp().toLocalTime().toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    return QStringLiteral("Screenshot ") + date + suffix;
}

QString DragTemporaryFiles::sanitizedFileName(const QString& text)
{
    QString name = text;
    // The NUL character ends a path at the system call, so it goes like a separator.
    for (QChar separator : {QChar(u'/'), QChar(u':'), QChar(u'\\'), QChar(u'\0')})
        name.replace(separator, QLatin1Char('-'));
    name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar lineBreak : {QChar(u'\r'), QChar(u'\n'), QChar(0x0B), QChar(0x0C), QChar(0x85), QChar(0x2028), QChar(0x2029)})
        name.replace(lineBreak, QLatin1Char(' '));
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && (name.at(start) == u' ' || name.at(start) == u'\t'))
        ++start;
    while (end > start && (name.at(end - 1) == u' ' || name.at(end - 1) == u'\t'))
        --end;
    name = name.mid(start, end - start);

    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    int clusters = 0;
    while (clusters < labelLimit && finder.toNextBoundary() != -1)
        ++clusters;
    return clusters < labelLimit ? name : name.left(finder.position());
}

QString DragTemporaryFiles::imageExtension(const QByteArray& data)
{
    if (data.startsWith("\x89PNG"))
        return QStringLiteral("png");
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (data.startsWith("GIF"))
        return QStringLiteral("gif");
    return QStringLiteral("png");
}
