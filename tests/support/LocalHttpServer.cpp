/*
 * Serves canned answers over plain TCP or TLS, driven by the event loop. Each connection's bytes
 * gather in a buffer of its own until the blank line after the request head; then the request is
 * recorded, its target looked up in the routes and the answer written, at once or after a delay.
 * Clients get nothing while the event loop stands still.
 */
#include "support/LocalHttpServer.h"

#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

// pending_ is declared after server_ and so destroyed first; without this, deleting the sockets
// would run their destroyed handler on a dead hash.
LocalHttpServer::~LocalHttpServer()
{
    // The sockets are the server's children and outlive the members below.
    for (QTcpSocket* socket : server_->findChildren<QTcpSocket*>())
        disconnect(socket, nullptr, this, nullptr);
}

bool LocalHttpServer::listen(const QHostAddress& address, quint16 port)
{
    // Emitted once a connection is ready to read: for TLS, after the
    // handshake.
    connect(
        server_.get(), &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::onConnection, Qt::UniqueConnection);
    return server_->listen(address, port);
}

bool LocalHttpServer::listenTls(const QSslConfiguration& configuration, const QHostAddress& address)
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    // Has to happen before listen(), which connects to and opens whichever server object is held
    // then.
    server_ = std::move(server);
    return listen(address, 0);
}

void LocalHttpServer::route(const QByteArray& target, Answer answer)
{
    routes_.insert(target, std::move(answer));
}

LocalHttpServer::Answer LocalHttpServer::redirect(int status, const QByteArray& location)
{
    Answer answer;
    answer.status = status;
    answer.headers.append({"Location", location});
    return answer;
}

int LocalHttpServer::hits(const QByteArray& target) const
{
    return int(
        std::count_if(requests_.begin(), requests_.end(), [&](const Request& request) { return request.target == target; }));
}

void LocalHttpServer::onConnection()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { pending_.remove(socket); });
    }
}

void LocalHttpServer::onReadable(QTcpSocket* socket)
{
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    // A head may arrive in several pieces, so an incomplete one stays buffered until the next
    // readyRead.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.clear();
    Request request;
    // "GET /a HTTP/1.1" gives the target "/a"; a line without a space gives an empty target.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    requests_.append(request);
    Answer reply = routes_.value(request.target, Answer{404, {}, "not found"});
    // With the socket as context, the timer is dropped if the client leaves and the socket is
    // deleted first.
    if (reply.delay.count() > 0)
        QTimer::singleShot(reply.delay, socket, [this, socket, reply] { answer(socket, reply); });
    else
        answer(socket, reply);
}

void LocalHttpServer::answer(QTcpSocket* socket, const Answer& answer)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);
    // Content-Length already promised the whole body, so the client keeps waiting for the rest on
    // an open connection.
    if (answer.stallAfter >= 0) {
        socket->write(answer.body.left(answer.stallAfter));
        return;
    }
    socket->write(answer.body);
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    });
}
