#include "Platform/Highlighter/JavaScriptEngineMessages.h"

#include <QDataStream>
#include <QIODevice>

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace JavaScriptEngineMessages {

namespace {

// Repeats step (one send or receive from an offset) until size bytes have
// gone through; false once the other side has gone.
template <typename Step> bool whole(qsizetype size, Step step)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t moved = step(done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        done += moved;
    }
    return true;
}

// MSG_NOSIGNAL: a peer gone makes the send fail rather than raise SIGPIPE.
bool sendAll(int socket, const char* data, qsizetype size)
{
    return whole(size, [&](qsizetype done) { return ::send(socket, data + done, std::size_t(size - done), MSG_NOSIGNAL); });
}

bool receiveAll(int socket, char* data, qsizetype size)
{
    return whole(size, [&](qsizetype done) { return ::recv(socket, data + done, std::size_t(size - done), 0); });
}

// The length and the body in one send, so that the other side wakes once.
bool sendMessage(int socket, QByteArray message)
{
    const qsizetype body = message.size() - qsizetype(sizeof(quint32));
    if (body > qsizetype(sizeLimit))
        return false;
    const auto size = quint32(body);
    std::memcpy(message.data(), &size, sizeof size);
    return sendAll(socket, message.constData(), message.size());
}

std::optional<QByteArray> receiveMessage(int socket)
{
    quint32 size = 0;
    if (!receiveAll(socket, reinterpret_cast<char*>(&size), sizeof size) || size > sizeLimit)
        return std::nullopt;
    QByteArray body(qsizetype(size), Qt::Uninitialized);
    if (!receiveAll(socket, body.data(), body.size()))
        return std::nullopt;
    return body;
}

// A message with room for its length in front.
template <typename... Values> QByteArray encode(const Values&... values)
{
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    (stream << quint32(0) << ... << values);
    return message;
}

} // namespace

bool sendRequest(int socket, const Request& request)
{
    return sendMessage(socket, encode(quint8(request.kind), request.texts));
}

std::optional<Request> receiveRequest(int socket)
{
    const auto body = receiveMessage(socket);
    if (!body)
        return std::nullopt;
    QDataStream stream(*body);
    quint8 kind = 0;
    Request request;
    stream >> kind >> request.texts;
    if (stream.status() != QDataStream::Ok || (kind != quint8(Kind::evaluate) && kind != quint8(Kind::call)))
        return std::nullopt;
    request.kind = Kind(kind);
    return request;
}

bool sendReply(int socket, const std::optional<QStringList>& texts)
{
    return sendMessage(socket, encode(texts.has_value(), texts.value_or(QStringList())));
}

std::optional<QStringList> receiveReply(int socket)
{
    const auto body = receiveMessage(socket);
    if (!body)
        return std::nullopt;
    QDataStream stream(*body);
    bool succeeded = false;
    QStringList texts;
    stream >> succeeded >> texts;
    if (stream.status() != QDataStream::Ok || !succeeded)
        return std::nullopt;
    return texts;
}

} // namespace JavaScriptEngineMessages
