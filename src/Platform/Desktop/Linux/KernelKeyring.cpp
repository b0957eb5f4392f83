/*
 * Wraps the kernel's key system calls. Each entry is a key of type "user" in the user keyring,
 * addressed by its UTF-8 description; read() and remove() first search for its serial number,
 * while store() adds it directly.
 */
#include "Platform/Desktop/Linux/KernelKeyring.h"

#include <linux/keyctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The user may see, read, change and remove the key; no one else may.
constexpr unsigned long userOnly = 0x3f3f0000;

// Operations with fewer arguments leave the rest at zero.
long keyctl(int operation, unsigned long a = 0, unsigned long b = 0, unsigned long c = 0, unsigned long d = 0)
{
    return ::syscall(SYS_keyctl, operation, a, b, c, d);
}

std::optional<long> find(const QString& description)
{
    const QByteArray name = description.toUtf8();
    const long key = keyctl(KEYCTL_SEARCH, static_cast<unsigned long>(KEY_SPEC_USER_KEYRING),
        reinterpret_cast<unsigned long>("user"), reinterpret_cast<unsigned long>(name.constData()), 0);
    return key < 0 ? std::nullopt : std::optional<long>(key);
}

} // namespace

bool KernelKeyring::store(const QString& description, const QByteArray& bytes)
{
    if (bytes.size() > maximumBytes)
        return false;
    const QByteArray name = description.toUtf8();
    // Adding a key whose type and description already exist in the keyring updates its contents.
    const long key = ::syscall(
        SYS_add_key, "user", name.constData(), bytes.constData(), static_cast<size_t>(bytes.size()), KEY_SPEC_USER_KEYRING);
    if (key < 0)
        return false;
    keyctl(KEYCTL_SETPERM, static_cast<unsigned long>(key), userOnly);
    return true;
}

std::optional<QByteArray> KernelKeyring::read(const QString& description)
{
    const auto key = find(description);
    if (!key)
        return std::nullopt;
    // Sized for the largest key store() accepts, so one call is enough.
    QByteArray bytes(maximumBytes, Qt::Uninitialized);
    const long length = keyctl(KEYCTL_READ, static_cast<unsigned long>(*key), reinterpret_cast<unsigned long>(bytes.data()),
        static_cast<unsigned long>(bytes.size()));
    // The kernel reports the key's full length even when it exceeds the buffer, so a larger value
    // means the bytes are incomplete.
    if (length < 0 || length > bytes.size())
        return std::nullopt;
    bytes.truncate(length);
    return bytes;
}

void KernelKeyring::remove(const QString& description)
{
    // A description that is not found is left as a silent no-op.
    if (const auto key = find(description))
        keyctl(KEYCTL_INVALIDATE, static_cast<unsigned long>(*key));
}
