#include "Platform/Core/LibraryPages.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool writable = false;
    QByteArray device;
    QByteArray inode;
    // Pages of our own in the mapping (copied on write, such as relocated
    // constants) or swapped out; taken to be there unless smaps says not.
    bool ownPages = true;
};

// One line of /proc/self/maps: "start-end perms offset device inode [path]".
bool parse(const QByteArray& line, Mapping& mapping)
{
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 5)
        return false;
    const QList<QByteArray> range = fields[0].split('-');
    bool startOk = false;
    bool endOk = false;
    if (range.size() != 2)
        return false;
    mapping.start = range[0].toULongLong(&startOk, 16);
    mapping.end = range[1].toULongLong(&endOk, 16);
    mapping.writable = fields[1].contains('w');
    mapping.device = fields[3];
    mapping.inode = fields[4];
    return startOk && endOk && mapping.start < mapping.end;
}

QByteArray fileOf(const Mapping& mapping)
{
    return mapping.inode == "0" ? QByteArray() : mapping.device + ' ' + mapping.inode;
}

// The mappings of /proc/self/maps; withPages reads /proc/self/smaps instead
// for whether each mapping holds pages of its own (its "Anonymous:" and
// "Swap:" lines follow its head line).
QList<Mapping> currentMappings(bool withPages = false)
{
    QList<Mapping> mappings;
    QFile maps(withPages ? QStringLiteral("/proc/self/smaps") : QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return mappings;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        Mapping mapping;
        if (parse(line, mapping)) {
            mapping.ownPages = !withPages;
            mappings.append(mapping);
        } else if (!mappings.isEmpty() && (line.startsWith("Anonymous:") || line.startsWith("Swap:"))) {
            mappings.last().ownPages |= line.simplified().split(' ').value(1) != "0";
        }
    }
    return mappings;
}

// Asks for the read-only mappings of the files that take; the bytes asked for.
// The kernel reclaims only the pages no other process maps; the others stay
// in this process too unless it lets go of them: where a mapping holds no
// page of its own, every page is the file's, so dropping them from this
// process loses nothing (they are read again from the file).
template <typename Take> std::size_t pageOutFiles(Take take)
{
    std::size_t advised = 0;
#ifdef MADV_PAGEOUT
    for (const Mapping& mapping : currentMappings(/*withPages=*/true)) {
        const QByteArray file = fileOf(mapping);
        if (mapping.writable || file.isEmpty() || !take(file))
            continue;
        void* start = reinterpret_cast<void*>(mapping.start);
        const std::size_t length = mapping.end - mapping.start;
        if (madvise(start, length, MADV_PAGEOUT) != 0)
            continue;
        advised += length;
        if (!mapping.ownPages)
            madvise(start, length, MADV_DONTNEED);
    }
#else
    (void)take;
#endif
    return advised;
}

} // namespace

namespace LibraryPages {

MappedFiles mappedFiles()
{
    MappedFiles files;
    for (const Mapping& mapping : currentMappings())
        if (const QByteArray file = fileOf(mapping); !file.isEmpty())
            files.insert(file);
    return files;
}

std::size_t pageOut(const MappedFiles& files)
{
    return pageOutFiles([&files](const QByteArray& file) { return files.contains(file); });
}

std::size_t pageOutMappedSince(const MappedFiles& before)
{
    return pageOutFiles([&before](const QByteArray& file) { return !before.contains(file); });
}

std::size_t pageOutRange(const void* start, std::size_t length)
{
#ifdef MADV_PAGEOUT
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
    const auto to = (reinterpret_cast<std::uintptr_t>(start) + length) / page * page;
    if (from >= to)
        return 0;
    for (const Mapping& mapping : currentMappings()) {
        if (mapping.start <= from && to <= mapping.end && !mapping.writable && !fileOf(mapping).isEmpty())
            return madvise(reinterpret_cast<void*>(from), to - from, MADV_PAGEOUT) == 0 ? to - from : 0;
    }
#else
    (void)start;
    (void)length;
#endif
    return 0;
}

} // namespace LibraryPages
