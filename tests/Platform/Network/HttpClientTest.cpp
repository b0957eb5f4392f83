/*
 * Exercises the HTTP client against a server on this machine, with host names answered by a fake
 * resolver. A request goes through name lookup, a check of the addresses, the connection and then
 * any redirects, and the tests stop it at each of these stages. Server hit counts show whether a
 * refused request got through. Later tests cover the limits on size and time, and the client's
 * thread from first request to shutdown.
 */
#include "Platform/Network/HttpClient.h"

#include "support/LocalHttpServer.h"
#include "support/TestNetwork.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // The test client accepts this loopback address, which is where the server listens, while
        // it refuses the private ones below.
        resolver->add(QStringLiteral("pages.example"), {QHostAddress(QHostAddress::LocalHost)});
        resolver->add(QStringLiteral("private.example"), {QHostAddress(QStringLiteral("10.0.0.5"))});
        // One acceptable address beside a private one: the name as a whole must be refused, not
        // just the second address.
        resolver->add(QStringLiteral("mixed.example"),
            {QHostAddress(QHostAddress::LocalHost), QHostAddress(QStringLiteral("192.168.1.20"))});
        // A link-local IPv4 address in its IPv6-mapped form, which the check has to see through.
        resolver->add(QStringLiteral("mapped.example"), {QHostAddress(QStringLiteral("::ffff:169.254.169.254"))});
        client = makeTestHttpClient(resolver);
    }

    // Adds the server's port, which is known once SetUp() has made it listen.
    QUrl url(const char* host, const char* path) const
    {
        return QUrl(QStringLiteral("http://%1:%2%3").arg(QLatin1String(host)).arg(server.port()).arg(QLatin1String(path)));
    }

    // No extra headers, a limit of 5 seconds and a body cap of 1024 bytes, beyond which the body
    // is cut. The tests of limits change single fields of this.
    HttpClient::Request request(const QUrl& target) const { return HttpClient::Request{target, {}, 5s, 1024, true}; }

    LocalHttpServer server;
    std::shared_ptr<FakeHostResolver> resolver = std::make_shared<FakeHostResolver>();
    std::unique_ptr<HttpClient> client;
};

// The process's threads by id, with their names.
QMap<QString, QString> threads()
{
    QMap<QString, QString> names;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        // A thread may end between the listing and this read; it is then left out.
        if (name.open(QIODevice::ReadOnly))
            names.insert(task, QString::fromUtf8(name.readAll().trimmed()));
    }
    return names;
}

// The threads started since `before` was read (others may have ended).
int threadsSince(const QMap<QString, QString>& before)
{
    int count = 0;
    // Compares ids rather than totals: with 10 and 11 before and 10 and 12 now, the total is still
    // 2 but one thread is new.
    for (const QString& task : threads().keys())
        count += before.contains(task) ? 0 : 1;
    return count;
}

int clientThreads()
{
    // Linux keeps at most 15 characters of a thread name, so this one is stored in full.
    return int(threads().values().count(QStringLiteral("HttpClient")));
}

TEST_F(HttpClientTest, ConnectsToTheVettedAddressUnderTheHostName)
{
    server.route("/page", {200, {{"Set-Cookie", "id=1"}}, "hello"});
    HttpClient::Request first = request(url("pages.example", "/page"));
    first.headers.append({QByteArray("User-Agent"), QByteArray("Stovary-Test")});
    const auto response = getAndWait(*client, first);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_EQ(response->body, "hello");
    ASSERT_EQ(server.requests().size(), 1);
    const auto& headers = server.requests().first().headers;
    // The connection goes to the loopback address, yet the server must see the host name and port
    // of the URL.
    EXPECT_EQ(headers.value("host"), "pages.example:" + QByteArray::number(server.port()));
    EXPECT_EQ(headers.value("user-agent"), "Stovary-Test");

    // A cookie the server set is never sent back.
    ASSERT_TRUE(getAndWait(*client, request(url("pages.example", "/page"))));
    EXPECT_FALSE(server.requests().last().headers.contains("cookie"));
}

TEST_F(HttpClientTest, TriesTheNextAddressWhenOneIsUnreachable)
{
    server.route("/page", {200, {}, "second address"});
    // Nothing listens on 127.0.0.2 (the server is bound to 127.0.0.1).
    resolver->add(
        QStringLiteral("two.example"), {QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress(QHostAddress::LocalHost)});
    const auto response = getAndWait(*client, request(url("two.example", "/page")));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, "second address");
}

TEST_F(HttpClientTest, RefusesNamesThatResolveToNonPublicAddresses)
{
    server.route("/page", {200, {}, "secret"});
    // The last name is not known to the resolver, so this also covers a failed lookup.
    for (const char* host : {"private.example", "mixed.example", "mapped.example", "unknown.example"})
        EXPECT_FALSE(getAndWait(*client, request(url(host, "/page")))) << host;
    // Literal addresses are vetted as well, without a lookup.
    EXPECT_FALSE(getAndWait(*client, request(QUrl(QStringLiteral("http://10.0.0.5:%1/page").arg(server.port())))));
    // A failed answer alone could have come after a connection. No hits shows that mixed.example
    // was not served through its loopback address either.
    EXPECT_EQ(server.hits("/page"), 0);
}

TEST_F(HttpClientTest, FollowsRedirectsTheCheckAllows)
{
    // The first redirect gives a relative path and the second a full URL, so both forms are
    // followed.
    server.route("/start", LocalHttpServer::redirect(302, "/middle"));
    server.route("/middle", LocalHttpServer::redirect(301, url("pages.example", "/end").toEncoded()));
    server.route("/end", {200, {}, "arrived"});
    QList<QUrl> offered;
    // The callback decides on each redirect target before it is fetched; returning true lets it go
    // on.
    const auto response = getAndWait(*client, request(url("pages.example", "/start")), [&](const QUrl& target) {
        offered.append(target);
        return true;
    });
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, "arrived");
    // The response carries the URL it finally came from, not the one asked for.
    EXPECT_EQ(response->url, url("pages.example", "/end"));
    EXPECT_FALSE(response->redirectRefused);
    // The relative target reaches the check already resolved to a full URL, and the starting URL
    // is not offered.
    EXPECT_EQ(offered, (QList<QUrl>{url("pages.example", "/middle"), url("pages.example", "/end")}));
}

TEST_F(HttpClientTest, RefusedRedirectEndsWithTheRedirectItself)
{
    server.route("/start", LocalHttpServer::redirect(307, "/next"));
    server.route("/next", {200, {}, "never"});
    const auto refusedByCheck =
        getAndWait(*client, request(url("pages.example", "/start")), [](const QUrl&) { return false; });
    // A refused redirect is still an answer: the caller gets the 307 with a flag, not an empty
    // result.
    ASSERT_TRUE(refusedByCheck);
    EXPECT_EQ(refusedByCheck->statusCode, 307);
    EXPECT_TRUE(refusedByCheck->redirectRefused);

    // A target whose name resolves to a private address is refused at
    // connect time, after the check let it through.
    server.route("/to-private", LocalHttpServer::redirect(302, url("private.example", "/next").toEncoded()));
    const auto refusedByAddress =
        getAndWait(*client, request(url("pages.example", "/to-private")), [](const QUrl&) { return true; });
    ASSERT_TRUE(refusedByAddress);
    // The redirect response has to outlast the attempt on its target, since it is what the caller
    // gets when that attempt is refused.
    EXPECT_EQ(refusedByAddress->statusCode, 302);
    EXPECT_TRUE(refusedByAddress->redirectRefused);

    // The check agrees here too, so the refusal must come from the client's own limit on schemes.
    server.route("/to-file", LocalHttpServer::redirect(302, "file:///etc/passwd"));
    const auto refusedScheme =
        getAndWait(*client, request(url("pages.example", "/to-file")), [](const QUrl&) { return true; });
    ASSERT_TRUE(refusedScheme);
    EXPECT_TRUE(refusedScheme->redirectRefused);
    // Both redirects that pointed at /next were stopped before the server saw a request for it.
    EXPECT_EQ(server.hits("/next"), 0);
}

TEST_F(HttpClientTest, RedirectLoopEnds)
{
    // The check keeps agreeing, so the client itself has to end the chain. The result is then
    // empty, unlike that of a refused redirect.
    server.route("/loop", LocalHttpServer::redirect(302, "/loop"));
    EXPECT_FALSE(getAndWait(*client, request(url("pages.example", "/loop")), [](const QUrl&) { return true; }));
}

TEST_F(HttpClientTest, ErrorStatusesStillCarryTheirBody)
{
    server.route("/missing", {404, {}, "custom not found"});
    const auto response = getAndWait(*client, request(url("pages.example", "/missing")));
    // An error status is a completed exchange; an empty result is kept for requests that got no
    // usable answer.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 404);
    EXPECT_EQ(response->body, "custom not found");
}

TEST_F(HttpClientTest, BodyCapTruncatesOrFails)
{
    server.route("/big", {200, {}, QByteArray(5000, 'a')});
    const auto truncated = getAndWait(*client, request(url("pages.example", "/big")));
    ASSERT_TRUE(truncated);
    EXPECT_TRUE(truncated->truncated);
    // Of the 5000 bytes exactly the 1024 allowed are kept, and the flag tells the caller that some
    // are missing.
    EXPECT_EQ(truncated->body.size(), 1024);

    HttpClient::Request strict = request(url("pages.example", "/big"));
    // With cutting switched off, the same answer fails instead of coming back incomplete.
    strict.truncateOverLimit = false;
    EXPECT_FALSE(getAndWait(*client, strict));
}

TEST_F(HttpClientTest, SlowAnswersAreCutOffByTheTimeLimit)
{
    server.route("/slow", {200, {}, "late", 3000ms});
    HttpClient::Request slow = request(url("pages.example", "/slow"));
    // The server waits 3000 ms before it answers, ten times this limit.
    slow.timeout = 300ms;
    EXPECT_FALSE(getAndWait(*client, slow));

    // Headers and a little of the body, then silence: the idle limit of the
    // connection ends it.
    server.route("/stall", {200, {}, QByteArray(100, 'x'), 0ms, 10});
    // The idle limit belongs to the client, not the request, so this needs a client of its own.
    // The request keeps its limit of 5 seconds, far above the 300 ms allowed for silence.
    HttpClient::Options options;
    options.resolver = resolver;
    // Loopback must be let through explicitly, as the server listens there.
    options.isAllowedAddress = [](const QHostAddress&) { return true; };
    options.idleTimeout = 300ms;
    HttpClient impatient(options);
    EXPECT_FALSE(getAndWait(impatient, request(url("pages.example", "/stall"))));
}

TEST_F(HttpClientTest, TheThreadStartsWithTheFirstRequest)
{
    const QMap<QString, QString> before = threads();
    std::unique_ptr<HttpClient> unused = makeTestHttpClient(resolver);
    EXPECT_EQ(threadsSince(before), 0) << "a client that never fetched holds no thread";
    unused.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadsSince(before) == 0; })) << "nor leaves one behind";

    server.route("/page", {200, {}, "hello"});
    EXPECT_TRUE(getAndWait(*client, request(url("pages.example", "/page"))));
    // Counted by name, as the server or test support could have started other threads.
    EXPECT_EQ(clientThreads(), 1);
    client->shutdown();
    // The thread has finished; the system lets it go a moment later.
    EXPECT_TRUE(QTest::qWaitFor([] { return clientThreads() == 0; }));
}

TEST_F(HttpClientTest, ShutdownAnswersRequestsInFlightAndLater)
{
    server.route("/slow", {200, {}, "late", 5000ms});
    // Three states: empty while unanswered, false for an answer without a response, true for one
    // with a response.
    std::optional<bool> inFlightAnswered;
    client->get(request(url("pages.example", "/slow")), {},
        [&](std::optional<HttpClient::Response> response) { inFlightAnswered = response.has_value(); });
    // Gives the request time to get under way; the server's answer is still 5 seconds off.
    spinFor(100);
    client->shutdown();
    // Also fails if no answer has come, so shutdown() must have called back before it returned.
    // The callbacks refer to local variables and must not run after the test.
    EXPECT_EQ(inFlightAnswered, false);

    bool laterAnswered = false;
    client->get(request(url("pages.example", "/slow")), {},
        [&](std::optional<HttpClient::Response> response) { laterAnswered = !response; });
    // Checked straight after get(), so a client that has been shut down must answer within the
    // call.
    EXPECT_TRUE(laterAnswered);
}

} // namespace
