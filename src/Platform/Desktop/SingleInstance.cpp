#include "Platform/Desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr char quitRequest[] = "quit\n";
constexpr char quitAnswer[] = "ok\n";

bool fillAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(encoded.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    return true;
}

// The other end must belong to this user.
bool peerIsSameUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}

bool waitReadable(int fd, int timeoutMs)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeoutMs) == 1 && (entry.revents & POLLIN);
}

// Checked without following links: the folder must be a real one of this
// user, or another user could hold the lock or answer in this one's place.
std::optional<QString> checkPrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const QFileInfo parent(QFileInfo(path).absolutePath());
    if (!parent.exists())
        QDir().mkpath(parent.absoluteFilePath());
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("cannot create ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    struct stat info { };
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return path + QStringLiteral(" is not a folder");
    if (info.st_uid != ::getuid())
        return path + QStringLiteral(" belongs to another user");
    if ((info.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return QStringLiteral("cannot make ") + path + QStringLiteral(" private");
    return std::nullopt;
}
} // namespace

SingleInstance::SingleInstance(QString directory, QString name)
    : directory_(std::move(directory))
    , name_(std::move(name))
{
    directoryProblem_ = checkPrivateFolder(directory_);
}

SingleInstance::~SingleInstance()
{
    if (serverFd_ >= 0) {
        ::close(serverFd_);
        ::unlink(QFile::encodeName(socketPath()).constData());
    }
    if (lockFd_ >= 0)
        ::close(lockFd_); // releases the lock
}

QString SingleInstance::defaultDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/stovary");
    return QDir::tempPath() + QStringLiteral("/stovary-") + QString::number(getuid());
}

QString SingleInstance::lockPath() const
{
    return directory_ + QLatin1Char('/') + name_ + QStringLiteral(".lock");
}

QString SingleInstance::socketPath() const
{
    return directory_ + QLatin1Char('/') + name_ + QStringLiteral(".socket");
}

bool SingleInstance::acquire()
{
    if (lockFd_ >= 0)
        return true;
    if (directoryProblem_)
        return false;
    const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

bool SingleInstance::takeOver(std::chrono::milliseconds patience)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + patience;
    auto nextRequest = steady_clock::now();
    while (!acquire()) {
        if (directoryProblem_ || steady_clock::now() >= deadline)
            return false;
        // A copy that is stopped or busy may answer a later request.
        if (steady_clock::now() >= nextRequest) {
            requestQuitOfOtherCopy(200);
            nextRequest = steady_clock::now() + seconds(1);
        }
        ::usleep(50'000);
    }
    return true;
}

bool SingleInstance::isAnotherCopyRunning() const
{
    if (directoryProblem_)
        return false;
    if (lockFd_ >= 0)
        return false;
    const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also drops the lock if this probe took it
    return held;
}

bool SingleInstance::requestQuitOfOtherCopy(int timeoutMs) const
{
    sockaddr_un address{};
    if (!fillAddress(socketPath(), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool acknowledged = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && peerIsSameUser(fd)
        && ::send(fd, quitRequest, sizeof quitRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof quitRequest - 1)
        && waitReadable(fd, timeoutMs)) {
        char answer[8] = {};
        acknowledged = ::recv(fd, answer, sizeof answer - 1, 0) > 0 && std::strcmp(answer, quitAnswer) == 0;
    }
    ::close(fd);
    return acknowledged;
}

bool SingleInstance::listen()
{
    if (lockFd_ < 0 || serverFd_ >= 0)
        return serverFd_ >= 0;
    sockaddr_un address{};
    if (!fillAddress(socketPath(), address))
        return false;
    // The lock is ours, so a socket file left behind is stale.
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const mode_t previous = ::umask(0177);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    if (!bound || ::listen(fd, 4) != 0) {
        ::close(fd);
        return false;
    }
    serverFd_ = fd;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::acceptRequest);
    return true;
}

void SingleInstance::acceptRequest()
{
    const int client = ::accept4(serverFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    bool quit = false;
    if (peerIsSameUser(client) && waitReadable(client, 500)) {
        char request[8] = {};
        quit = ::recv(client, request, sizeof request - 1, 0) > 0 && std::strcmp(request, quitRequest) == 0;
    }
    if (quit)
        ::send(client, quitAnswer, sizeof quitAnswer - 1, MSG_NOSIGNAL);
    ::close(client);
    if (quit)
        emit quitRequested();
}
