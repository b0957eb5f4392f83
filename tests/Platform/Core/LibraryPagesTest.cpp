#include "Platform/Core/LibraryPages.h"

#include <QFile>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Whether this kernel takes the request at all (it came with Linux 5.4).
bool kernelPagesOut()
{
#ifdef MADV_PAGEOUT
    const int file = open("/proc/self/exe", O_RDONLY);
    if (file < 0)
        return false;
    const long page = sysconf(_SC_PAGESIZE);
    void* mapped = mmap(nullptr, std::size_t(page), PROT_READ, MAP_PRIVATE, file, 0);
    close(file);
    if (mapped == MAP_FAILED)
        return false;
    const bool taken = madvise(mapped, std::size_t(page), MADV_PAGEOUT) == 0;
    munmap(mapped, std::size_t(page));
    return taken;
#else
    return false;
#endif
}

// A file of pages pages, mapped read-only (or writable); unmapped and removed with the object.
struct MappedFile {
    explicit MappedFile(long pages, bool writable = false)
    {
        size = std::size_t(pages * sysconf(_SC_PAGESIZE));
        char name[] = "/tmp/library-pages-XXXXXX";
        const int file = mkstemp(name);
        path = name;
        const std::vector<char> bytes(size, 'x');
        EXPECT_EQ(write(file, bytes.data(), size), ssize_t(size));
        address = mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_PRIVATE, file, 0);
        close(file);
        EXPECT_NE(address, MAP_FAILED);
        EXPECT_EQ(static_cast<const char*>(address)[size - 1], 'x'); // read in
    }
    ~MappedFile()
    {
        munmap(address, size);
        unlink(path.c_str());
    }
    std::size_t size = 0;
    void* address = nullptr;
    std::string path;
};

TEST(LibraryPages, AsksForTheReadOnlyPagesOfTheFilesMappedSinceAMomentOnly)
{
    if (!kernelPagesOut())
        GTEST_SKIP() << "this kernel does not reclaim pages on request";
    const MappedFile before(3);
    const LibraryPages::MappedFiles files = LibraryPages::mappedFiles();
    const MappedFile since(5);
    const MappedFile writable(2, /*writable=*/true);
    EXPECT_EQ(LibraryPages::pageOutMappedSince(files), since.size);
    EXPECT_EQ(static_cast<const char*>(since.address)[0], 'x'); // read in again
    EXPECT_EQ(LibraryPages::pageOutMappedSince(LibraryPages::mappedFiles()), 0u);
}

TEST(LibraryPages, AsksForTheReadOnlyPagesOfTheFilesGivenOnly)
{
    if (!kernelPagesOut())
        GTEST_SKIP() << "this kernel does not reclaim pages on request";
    const LibraryPages::MappedFiles before = LibraryPages::mappedFiles();
    const MappedFile given(4);
    const LibraryPages::MappedFiles files = LibraryPages::mappedFiles() - before;
    const MappedFile other(3);
    EXPECT_EQ(LibraryPages::pageOut(files), given.size);
    EXPECT_EQ(static_cast<const char*>(given.address)[0], 'x'); // read in again
    EXPECT_EQ(LibraryPages::pageOut(LibraryPages::MappedFiles()), 0u);
}

// The bytes of this process's mapping at address that are in memory.
std::size_t residentBytes(const void* address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    EXPECT_TRUE(smaps.open(QIODevice::ReadOnly));
    const QByteArray head = QByteArray::number(quintptr(address), 16) + '-';
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // A mapping's head line begins with its start in lower-case hexadecimal, its fields with a name.
        if (!line.isEmpty() && QByteArrayView("0123456789abcdef").contains(line.front()))
            inside = line.startsWith(head);
        if (inside && line.startsWith("Rss:"))
            return std::size_t(line.simplified().split(' ').value(1).toLongLong()) * 1024;
    }
    return 0;
}

TEST(LibraryPages, LetsGoOfPagesSomeoneElseStillMapsButKeepsPagesOfItsOwn)
{
    if (!kernelPagesOut())
        GTEST_SKIP() << "this kernel does not reclaim pages on request";
    const LibraryPages::MappedFiles before = LibraryPages::mappedFiles();
    const MappedFile given(4);
    // A second mapping of the same file: its pages are in use elsewhere, as
    // when another program runs the same library.
    const int descriptor = open(given.path.c_str(), O_RDONLY);
    void* second = mmap(nullptr, given.size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    close(descriptor);
    ASSERT_NE(second, MAP_FAILED);
    // Every page of both mappings read in (the kernel maps only some of a file's pages at a fault).
    const long page = sysconf(_SC_PAGESIZE);
    for (std::size_t at = 0; at < given.size; at += std::size_t(page)) {
        EXPECT_EQ(static_cast<const char*>(given.address)[at], 'x');
        EXPECT_EQ(static_cast<const char*>(second)[at], 'x');
    }
    // A read-only mapping with a page of its own: written before it was made read-only.
    const MappedFile relocated(2, /*writable=*/true);
    static_cast<char*>(relocated.address)[0] = 'z';
    ASSERT_EQ(mprotect(relocated.address, relocated.size, PROT_READ), 0);
    ASSERT_EQ(residentBytes(given.address), given.size);
    ASSERT_EQ(residentBytes(second), given.size);

    EXPECT_EQ(LibraryPages::pageOut(LibraryPages::mappedFiles() - before), 2 * given.size + relocated.size);
    EXPECT_EQ(residentBytes(given.address), 0u);
    EXPECT_EQ(residentBytes(second), 0u);
    EXPECT_EQ(static_cast<const char*>(given.address)[given.size - 1], 'x'); // read in again
    EXPECT_EQ(static_cast<const char*>(relocated.address)[0], 'z') << "its own page kept";
    munmap(second, given.size);
}

TEST(LibraryPages, AsksForThePagesWhollyInsideARangeOfAReadOnlyFileOnly)
{
    if (!kernelPagesOut())
        GTEST_SKIP() << "this kernel does not reclaim pages on request";
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const MappedFile file(5);
    const char* data = static_cast<const char*>(file.address);
    EXPECT_EQ(LibraryPages::pageOutRange(data + page / 2, 3 * page), 2 * page) << "the two pages inside";
    EXPECT_EQ(data[page], 'x'); // read in again
    EXPECT_EQ(LibraryPages::pageOutRange(data + 1, page), 0u) << "no whole page";
    EXPECT_EQ(LibraryPages::pageOutRange(data, 6 * page), 0u) << "beyond the mapping";

    const MappedFile writable(2, /*writable=*/true);
    EXPECT_EQ(LibraryPages::pageOutRange(writable.address, 2 * page), 0u);
    const std::vector<char> heap(4 * page, 'y');
    EXPECT_EQ(LibraryPages::pageOutRange(heap.data(), heap.size()), 0u) << "not a file";
}

} // namespace
