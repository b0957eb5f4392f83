/*
 * Helpers and fakes for testing the HTTP client and link metadata. Replies arrive through the main
 * event loop, so a test that waits has to keep processing events; blocking the thread instead
 * would also stop the servers that live there.
 */
#include "support/TestNetwork.h"

#include "Platform/Network/PublicAddress.h"

#include <QBuffer>
#include <QImage>
#include <QPromise>
#include <QTimer>

void FakeHostResolver::lookup(const QString& host, QObject* context, Completion done)
{
    // The addresses are copied now, so a later add() does not change this answer. An unknown host
    // yields an empty list, and nothing is called if context is destroyed first.
    QTimer::singleShot(0, context, [addresses = table_.value(host), done = std::move(done)] { done(addresses); });
}

std::unique_ptr<HttpClient> makeTestHttpClient(std::shared_ptr<HostResolver> resolver)
{
    HttpClient::Options options;
    options.resolver = std::move(resolver);
    options.isAllowedAddress = [](const QHostAddress& address) { return address.isLoopback() || isPublicAddress(address); };
    return std::make_unique<HttpClient>(std::move(options));
}

void spinFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::optional<HttpClient::Response> getAndWait(
    HttpClient& client, HttpClient::Request request, HttpClient::RedirectCheck check)
{
    // Shared with the callback, which may still run after the wait below has given up.
    auto promise = std::make_shared<QPromise<std::optional<HttpClient::Response>>>();
    auto future = promise->future();
    promise->start();
    client.get(std::move(request), std::move(check), [promise](std::optional<HttpClient::Response> response) {
        promise->addResult(std::move(response));
        promise->finish();
    });
    // An empty result therefore means either that the time limit passed or that the client itself
    // reported no response.
    if (!waitFor(future))
        return std::nullopt;
    return future.result();
}

void FakeItemProvider::loadDataRepresentation(const QString& typeIdentifier, DataCompletion done)
{
    requestedType = typeIdentifier;
    // Completes before this call returns, unlike the resolver above.
    done(data);
}

QByteArray encodedImage(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray tinyGif()
{
    static const unsigned char gif[] = {
        'G',
        'I',
        'F',
        '8',
        '9',
        'a',
        0x01,
        0x00,
        0x01,
        0x00,
        0x80,
        0x00,
        0x00,
        0xff,
        0x00,
        0x00,
        0x00,
        0x00,
        0x00,
        0x2c,
        0x00,
        0x00,
        0x00,
        0x00,
        0x01,
        0x00,
        0x01,
        0x00,
        0x00,
        0x02,
        0x02,
        0x44,
        0x01,
        0x00,
        0x3b,
    };
    // The explicit size is needed because the data contains zero bytes, where a plain C string
    // would end.
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
}
