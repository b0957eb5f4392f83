#pragma once

#include "Platform/Network/HttpClient.h"

#include <QNetworkReply>
#include <QObject>
#include <QTimer>

class QNetworkAccessManager;

// One GET of HttpClient, hop by hop: resolve the host, vet every address,
// connect to the vetted one, read up to the cap, and for a redirect offer the
// target to the caller's check before the next hop. Lives on the client's
// thread and deletes itself when it has completed.
class HttpTransfer final : public QObject {
    Q_OBJECT
public:
    HttpTransfer(QNetworkAccessManager* manager, HttpClient::Options options, HttpClient::Request request,
        HttpClient::RedirectCheck check, HttpClient::Completion done, QObject* parent);

    void start();
    // Completes with nothing.
    void cancel();

private:
    void beginHop(const QUrl& url);
    void onResolved(const QList<QHostAddress>& addresses);
    void refuseHop();
    void connectTo(const QHostAddress& address);
    bool tryNextAddress(QNetworkReply::NetworkError error);
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    void followRedirect(int statusCode, const QByteArray& location);
    HttpClient::Response currentResponse() const;
    void finish(std::optional<HttpClient::Response> response);
    void dropReply();

    QNetworkAccessManager* manager_;
    HttpClient::Options options_;
    HttpClient::Request request_;
    HttpClient::RedirectCheck check_;
    HttpClient::Completion done_;
    QTimer deadline_;
    QNetworkReply* reply_ = nullptr;
    QUrl currentUrl_;
    QList<QHostAddress> untriedAddresses_; // vetted answers of the current host
    int statusCode_ = 0;
    QByteArray body_;
    int redirects_ = 0;
    // The redirect that led to the current hop: the answer when the hop's
    // address is refused.
    std::optional<HttpClient::Response> followedRedirect_;
    bool finished_ = false;
};
