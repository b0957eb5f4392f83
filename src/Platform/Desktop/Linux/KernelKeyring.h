#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Small secrets kept outside the program and off the disk: the Linux
// kernel's key store of the user (the user keyring), which outlives the
// process but not the machine's run. Readable only by the user's own
// processes. Where the kernel or a sandbox refuses it, nothing is kept.
namespace KernelKeyring {

// The kernel takes no more than this in one key.
inline constexpr qsizetype maximumBytes = 32767;

// Keeps bytes under description, replacing what was there; false when the
// kernel refused or the bytes are too many.
bool store(const QString& description, const QByteArray& bytes);
// What is kept under description, if anything.
std::optional<QByteArray> read(const QString& description);
void remove(const QString& description);

} // namespace KernelKeyring
