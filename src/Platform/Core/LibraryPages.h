#pragma once

#include <QByteArray>
#include <QSet>

#include <cstddef>

// The resident pages of a shared library's code and constants. Once a large
// engine has been let go (the detection model's linear algebra), the pages of
// its library that it touched stay resident as clean file pages until the
// kernel needs memory; asking for them to be reclaimed at once gives that
// memory back now. They are read in again from the file on the next use.
namespace LibraryPages {

// The files mapped into the process now, each by its device and inode.
using MappedFiles = QSet<QByteArray>;
MappedFiles mappedFiles();
// Asks the kernel to reclaim the pages of every read-only mapping of the
// files given. Pages other processes map too stay with them and leave this
// process (it reads them again from the file when it needs them), unless the
// mapping holds pages of its own, such as relocated constants. Returns the
// bytes of the mappings asked for; 0 when the kernel refuses.
std::size_t pageOut(const MappedFiles& files);
// The same request for every read-only mapping of a file that was not mapped
// when before was taken: what a module and the libraries it brought in
// touched, once it is no longer used. Returns the bytes asked for.
std::size_t pageOutMappedSince(const MappedFiles& before);

// The same request for the pages wholly inside [start, start + length), when
// they lie in one read-only mapping of a file: data compiled into a program
// that is read only now and then. Returns the bytes asked for (0 for memory
// that is not such a mapping).
std::size_t pageOutRange(const void* start, std::size_t length);

} // namespace LibraryPages
