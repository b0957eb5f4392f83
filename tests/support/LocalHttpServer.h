#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <chrono>
#include <memory>
#include <utility>

class QSslConfiguration;
class QTcpSocket;

// A small HTTP/1.1 server for tests, on the main thread: canned answers by
// request target, one request per connection, every request recorded.
class LocalHttpServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Wait this long before answering.
        std::chrono::milliseconds delay{0};
        // Send the head and this much of the body, then go silent.
        qsizetype stallAfter = -1;
    };

    struct Request {
        QByteArray target;
        QHash<QByteArray, QByteArray> headers; // names lower-cased
    };

    ~LocalHttpServer() override;

    // Listens on address:port (0 picks a free port).
    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    // The same over TLS with the given certificate and key.
    bool listenTls(const QSslConfiguration& configuration, const QHostAddress& address = QHostAddress::LocalHost);
    quint16 port() const { return server_->serverPort(); }

    void route(const QByteArray& target, Answer answer);
    static Answer redirect(int status, const QByteArray& location);

    const QList<Request>& requests() const { return requests_; }
    int hits(const QByteArray& target) const;

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Answer& answer);

    std::unique_ptr<QTcpServer> server_ = std::make_unique<QTcpServer>();
    QHash<QByteArray, Answer> routes_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QList<Request> requests_;
};
