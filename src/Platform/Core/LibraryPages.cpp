#include "Platform/Core/LibraryPages.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cstdint>
#include <sys/mman.h>

namespace {

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool writable = false;
    QByteArray device;
    QByteArray inode;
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

} // namespace

namespace LibraryPages {

std::size_t pageOut(const void* address)
{
#ifdef MADV_PAGEOUT
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    QList<Mapping> mappings;
    Mapping owner;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (const QByteArray& line : maps.readAll().split('\n')) {
        Mapping mapping;
        if (!parse(line, mapping))
            continue;
        if (mapping.start <= at && at < mapping.end)
            owner = mapping;
        mappings.append(mapping);
    }
    if (owner.inode.isEmpty() || owner.inode == "0")
        return 0; // anonymous memory, not a file
    std::size_t advised = 0;
    for (const Mapping& mapping : mappings) {
        if (mapping.writable || mapping.device != owner.device || mapping.inode != owner.inode)
            continue;
        if (madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start, MADV_PAGEOUT) == 0)
            advised += mapping.end - mapping.start;
    }
    return advised;
#else
    (void)address;
    return 0;
#endif
}

} // namespace LibraryPages
