/*
 * Saves a clipboard snapshot as one block of bytes, in the kernel key store when it is marked
 * secret and otherwise in a file, and hands it back once. Each save empties both places before
 * filling one. Both depend on the path given at construction, so a later start must use the same
 * path to find the record.
 */
#include "Panel/State/Paste/PasteJournal.h"

#include "Platform/Desktop/Linux/KernelKeyring.h"
#include "Platform/Core/Log.h"
#include "Platform/Desktop/Pasteboard.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>

namespace {

constexpr quint32 magic = 0x53504a31; // "SPJ1"

QByteArray serialized(const PasteboardSnapshot& snapshot)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << magic << quint32(snapshot.formats.size());
    for (const auto& [format, data] : snapshot.formats)
        out << format << data;
    return bytes;
}

std::optional<PasteboardSnapshot> parsed(const QByteArray& bytes)
{
    QDataStream in(bytes);
    quint32 mark = 0, count = 0;
    in >> mark >> count;
    if (mark != magic)
        return std::nullopt;
    PasteboardSnapshot snapshot;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString format;
        QByteArray data;
        in >> format >> data;
        snapshot.formats.append({format, data});
    }
    // Refuses a record that was cut short: with a count of 3 but data for 2, the third read sets
    // the status and the whole snapshot is dropped.
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return snapshot;
}

} // namespace

// The hash reads path_, which is declared before keyName_ and so already set; path itself has been
// moved from.
PasteJournal::PasteJournal(QString path)
    : path_(std::move(path))
    , keyName_(QStringLiteral("stovary:paste-journal:")
          + QString::fromLatin1(QCryptographicHash::hash(path_.toUtf8(), QCryptographicHash::Sha1).toHex().left(16)))
{
}

bool PasteJournal::isSecret(const PasteboardSnapshot& snapshot)
{
    for (const auto& [format, data] : snapshot.formats) {
        if (format == PasteboardType::concealed
            || (format == PasteboardType::passwordManagerHint && data.trimmed() == "secret"))
            return true;
    }
    return false;
}

void PasteJournal::keep(const PasteboardSnapshot& snapshot)
{
    // Without this an older secret would outlive an ordinary copy, and takeLeftOver, which tries
    // the key store first, would return it instead of the newer file.
    clear();
    const QByteArray bytes = serialized(snapshot);
    if (isSecret(snapshot)) {
        if (!KernelKeyring::store(keyName_, bytes))
            Log::standardOutput(QStringLiteral(
                "PasteJournal: the kernel key store is not available; a secret on the clipboard is kept in memory only"));
        return;
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        Log::standardOutput(QStringLiteral("PasteJournal: cannot write ") + path_);
        return;
    }
    // Set before the write, so the content does not sit in a file with wider permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    if (!file.commit())
        Log::standardOutput(QStringLiteral("PasteJournal: cannot write ") + path_);
}

void PasteJournal::clear()
{
    QFile::remove(path_);
    KernelKeyring::remove(keyName_);
}

std::optional<PasteboardSnapshot> PasteJournal::takeLeftOver()
{
    std::optional<QByteArray> bytes = KernelKeyring::read(keyName_);
    if (!bytes) {
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    // Cleared before parsing, so a malformed record is dropped too.
    clear();
    return bytes ? parsed(*bytes) : std::nullopt;
}
