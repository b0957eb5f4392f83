/*
 * Keeps one copy per user running by means of an flock() on a lock file, and lets a later copy ask
 * the holder to quit over a Unix socket. The constructor first settles on a private folder for
 * both files. A newcomer calls acquire() or takeOver(), and then listen(), which refuses to work
 * without the lock. Incoming connections are handled from the event loop, each by a child object
 * with its own buffer and deadline, and a valid request ends in quitRequested(). The lock alone
 * decides who may run; the socket only carries the request.
 */
#include "Platform/Desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <thread>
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
// A connection must send its request within this time; at most this many
// wait at once, so idle connections can neither pile up nor hold anything.
constexpr std::chrono::milliseconds requestDeadline{500};
constexpr int maxPendingRequests = 16;
const QString pendingRequestName = QStringLiteral("pendingQuitRequest");

using SteadyClock = std::chrono::steady_clock;

std::chrono::milliseconds timeUntil(SteadyClock::time_point deadline)
{
    using namespace std::chrono;
    // Clamped at zero because a negative timeout would make poll() wait without limit.
    return std::max(milliseconds::zero(), duration_cast<milliseconds>(deadline - SteadyClock::now()));
}

// poll()'s timeout argument.
int pollTimeout(std::chrono::milliseconds timeout)
{
    return static_cast<int>(std::min<std::chrono::milliseconds::rep>(timeout.count(), INT_MAX));
}

// connect() on a non-blocking socket, given up at the deadline. A copy that
// is stopped accepts nothing, so once its queue is full every connect()
// answers EAGAIN: a blocking one would wait for as long as it stays stopped.
bool connectBefore(int fd, const sockaddr_un& address, SteadyClock::time_point deadline)
{
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return true;
        if (errno == EINPROGRESS) {
            // The connection attempt is over once the socket turns writable, whether it worked or
            // not; SO_ERROR tells which.
            pollfd entry{fd, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            return ::poll(&entry, 1, pollTimeout(timeUntil(deadline))) == 1
                && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        if ((errno != EAGAIN && errno != EINTR) || SteadyClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool fillAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // Room for the closing zero must remain: with the 108 bytes Linux gives sun_path, a path of
    // 107 bytes fits and one of 108 is refused. The memset() above supplies the zero.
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

bool waitReadable(int fd, std::chrono::milliseconds timeout)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, pollTimeout(timeout)) == 1 && (entry.revents & POLLIN);
}

// Checked without following links: the folder must be a real one of this
// user, or another user could hold the lock or answer in this one's place.
std::optional<QString> checkPrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const QFileInfo parent(QFileInfo(path).absolutePath());
    if (!parent.exists())
        QDir().mkpath(parent.absoluteFilePath());
    // EEXIST is no failure yet: whatever already has that name is judged by lstat() below.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("cannot create ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    struct stat info { };
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return path + QStringLiteral(" is not a folder");
    if (info.st_uid != ::getuid())
        return path + QStringLiteral(" belongs to another user");
    // Reached only for a real folder of this user. The mask includes the setgid and sticky bits,
    // so 0755 and 01700 are both reset to 0700.
    if ((info.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return QStringLiteral("cannot make ") + path + QStringLiteral(" private");
    return std::nullopt;
}
} // namespace

SingleInstance::SingleInstance(QString directory, QString name)
    : SingleInstance(QStringList{std::move(directory)}, std::move(name))
{
}

SingleInstance::SingleInstance(const QStringList& directories, QString name)
    : name_(std::move(name))
{
    // If the first of two folders is refused, directory_ ends as the second, directoryProblem_ is
    // empty and refusedDirectories_ holds one reason. If both are refused, directoryProblem_ stays
    // set and acquire() fails.
    for (const QString& directory : directories) {
        directory_ = directory;
        directoryProblem_ = checkPrivateFolder(directory);
        if (!directoryProblem_)
            return;
        refusedDirectories_ << *directoryProblem_;
    }
}

SingleInstance::~SingleInstance()
{
    // The socket file goes while the lock is still held. After the release a new copy could
    // already have bound its own socket at this path, and the unlink() would remove that one.
    if (serverFd_ >= 0) {
        ::close(serverFd_);
        ::unlink(QFile::encodeName(socketPath()).constData());
    }
    if (lockFd_ >= 0)
        ::close(lockFd_); // releases the lock
}

QStringList SingleInstance::defaultDirectories()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString first = runtime.isEmpty() ? QDir::tempPath() + QStringLiteral("/stovary-") + QString::number(getuid())
                                            : runtime + QStringLiteral("/stovary");
    return {
        first, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/stovary-runtime")};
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
    // Opened without O_TRUNC, since until flock() succeeds the process id in the file is the
    // holder's. O_CLOEXEC keeps a program started later from inheriting the descriptor and the
    // lock with it.
    const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    // For the message of a later copy that finds this one not answering.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    // Emptied first, because writing "123\n" over "45678\n" would leave "123\n8\n", which
    // otherCopyProcessId() cannot parse. A failed or short write is wiped for the same reader,
    // which then reports nothing rather than a cut-off number.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), static_cast<std::size_t>(pid.size()), 0) != pid.size())
        ::ftruncate(fd, 0);
    return true;
}

std::optional<qint64> SingleInstance::otherCopyProcessId() const
{
    if (directoryProblem_)
        return std::nullopt;
    QFile lock(lockPath());
    if (!lock.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    // The lock file outlives its holder, so this is the copy that last wrote its id;
    // isAnotherCopyRunning() tells whether the lock is still held.
    const qint64 pid = lock.read(32).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
}

bool SingleInstance::takeOver(std::chrono::milliseconds patience)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + patience;
    auto nextRequest = steady_clock::now();
    // The lock is tried before anything else, so a free one is taken without a request, even with
    // zero patience.
    while (!acquire()) {
        if (directoryProblem_ || steady_clock::now() >= deadline)
            return false;
        // A copy that is stopped or busy may answer a later request.
        if (steady_clock::now() >= nextRequest) {
            // The result is ignored, because an acknowledgement does not free the lock; only
            // acquire() ends the loop with success. If each request waits its full 200 ms, they
            // start at roughly 0, 1.2 and 2.4 seconds.
            requestQuitOfOtherCopy(std::min(milliseconds(200), timeUntil(deadline)));
            nextRequest = steady_clock::now() + seconds(1);
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
}

bool SingleInstance::isAnotherCopyRunning() const
{
    if (directoryProblem_)
        return false;
    // Needed before the probe: flock() treats a second open of the file as a rival even within one
    // process, so our own lock would look like another copy's.
    if (lockFd_ >= 0)
        return false;
    // No O_CREAT: a missing lock file means nobody holds it, and asking should not create one.
    const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also drops the lock if this probe took it
    return held;
}

bool SingleInstance::requestQuitOfOtherCopy(std::chrono::milliseconds timeout) const
{
    sockaddr_un address{};
    if (!fillAddress(socketPath(), address))
        return false;
    const auto deadline = SteadyClock::now() + timeout;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool acknowledged = false;
    // The order matters: nothing is sent until the peer's user id is checked, and all steps share
    // one deadline. MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE that
    // would end the process.
    if (connectBefore(fd, address, deadline) && peerIsSameUser(fd)
        && ::send(fd, quitRequest, sizeof quitRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof quitRequest - 1)
        && waitReadable(fd, timeUntil(deadline))) {
        // Zero-filled and read one byte short of its size, so strcmp() finds an end whatever
        // arrives.
        char answer[8] = {};
        acknowledged = ::recv(fd, answer, sizeof answer - 1, 0) > 0 && std::strcmp(answer, quitAnswer) == 0;
    }
    ::close(fd);
    return acknowledged;
}

bool SingleInstance::listen()
{
    // A repeated call while listening returns true and changes nothing; without the lock the
    // result is false.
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
    // The socket file is created as 0600 from the start, with no moment of wider access before a
    // chmod(). The umask belongs to the whole process, so it is put back right after bind().
    const mode_t previous = ::umask(0177);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    if (!bound || ::listen(fd, maxPendingRequests) != 0) {
        ::close(fd);
        return false;
    }
    serverFd_ = fd;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::acceptRequests);
    return true;
}

void SingleInstance::acceptRequests()
{
    // Runs until accept4() fails, normally with EAGAIN once the queue is empty.
    for (;;) {
        const int client = ::accept4(serverFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        // Counts the request objects that still exist, including finished ones awaiting deletion;
        // with 16 of them a further connection is closed at once.
        const auto pending = findChildren<QObject*>(pendingRequestName, Qt::FindDirectChildrenOnly).size();
        if (!peerIsSameUser(client) || pending >= maxPendingRequests) {
            ::close(client);
            continue;
        }
        // The connection lives as long as this object; it is read as its
        // bytes arrive, so nothing here ever waits for them.
        auto* request = new QObject(this);
        request->setObjectName(pendingRequestName);
        // Ties the descriptor to the request object, so an answer, a bad request, the deadline and
        // the destruction of this SingleInstance all close it the same way.
        connect(request, &QObject::destroyed, [client] { ::close(client); });
        auto* notifier = new QSocketNotifier(client, QSocketNotifier::Read, request);
        const auto finish = [request, notifier] {
            // Switched off at once, because deleteLater() acts only back in the event loop and the
            // notifier must not fire again until then.
            notifier->setEnabled(false);
            request->deleteLater();
        };
        QTimer::singleShot(requestDeadline, request, finish);
        auto received = std::make_shared<QByteArray>();
        connect(notifier, &QSocketNotifier::activated, request, [this, client, received, finish] {
            char bytes[8];
            const ssize_t count = ::recv(client, bytes, sizeof bytes, 0);
            if (count < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (count > 0)
                received->append(bytes, count);
            // Keeps collecting while there is no newline and fewer than 6 bytes, so "qu" followed
            // by "it\n" still makes a request. End of stream or a real error falls through with
            // whatever has arrived.
            if (count > 0 && !received->contains('\n') && received->size() < qsizetype(sizeof quitRequest))
                return;
            // Only schedules the deletion, so the descriptor is still open for the answer below.
            finish();
            // Only a copy still waiting for the answer takes over: a request
            // left behind by one that gave up (this copy was stopped) is void.
            if (*received == quitRequest
                && ::send(client, quitAnswer, sizeof quitAnswer - 1, MSG_NOSIGNAL) == ssize_t(sizeof quitAnswer - 1))
                emit quitRequested();
        });
    }
}
