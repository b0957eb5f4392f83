#pragma once

#include "Platform/Network/HostResolver.h"
#include "Platform/Network/HttpClient.h"
#include "Platform/Network/LinkPresentation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QHash>

#include <atomic>
#include <memory>

// Answers from a fixed table, on the next turn of the caller's event loop;
// a name not in the table does not resolve.
class FakeHostResolver final : public HostResolver {
public:
    void add(const QString& host, QList<QHostAddress> addresses) { table_.insert(host, std::move(addresses)); }
    void lookup(const QString& host, QObject* context, Completion done) override;

private:
    QHash<QString, QList<QHostAddress>> table_;
};

// A client that may reach loopback (the test servers) besides the public
// internet, resolving through resolver. Only tests build one.
std::unique_ptr<HttpClient> makeTestHttpClient(std::shared_ptr<HostResolver> resolver);

// Runs the main event loop (the test servers live there) until future ends.
template <typename T> bool waitFor(const QFuture<T>& future, int limitMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!future.isFinished() && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.isFinished();
}

// Runs the main event loop for ms milliseconds.
void spinFor(int ms);

// Runs one HttpClient::get to its end.
std::optional<HttpClient::Response> getAndWait(
    HttpClient& client, HttpClient::Request request, HttpClient::RedirectCheck check = {});

// An item provider with fixed content.
class FakeItemProvider final : public ItemProvider {
public:
    std::optional<QList<Representation>> imageObject; // set: it can load an image object
    std::optional<QByteArray> data;
    bool canLoadImageObject() const override { return imageObject.has_value(); }
    void loadImageObject(ObjectCompletion done) override { done(imageObject); }
    void loadDataRepresentation(const QString& typeIdentifier, DataCompletion done) override;
    QString requestedType;
};

// A metadata provider with a fixed answer; counts how often it was asked.
class FakeMetadataProvider final : public LinkMetadataProvider {
public:
    FakeMetadataProvider(std::optional<LinkPresentationMetadata> answer, std::shared_ptr<std::atomic_int> asked)
        : answer_(std::move(answer))
        , asked_(std::move(asked))
    {
    }
    void setTimeout(std::chrono::milliseconds) override { }
    void startFetchingMetadata(const QUrl&, Completion done) override
    {
        ++*asked_;
        done(answer_);
    }

private:
    std::optional<LinkPresentationMetadata> answer_;
    std::shared_ptr<std::atomic_int> asked_;
};

// Image bytes for the servers (formats Qt can write).
QByteArray encodedImage(int width, int height, const char* format);
// A 1 x 1 GIF (Qt reads GIF but does not write it).
QByteArray tinyGif();
