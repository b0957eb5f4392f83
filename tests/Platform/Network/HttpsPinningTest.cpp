// The vetted address is what the client connects to, while TLS still checks
// the certificate against the host name of the URL.
#include "Platform/Network/HttpClient.h"

#include "support/LocalHttpServer.h"
#include "support/TestNetwork.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A throw-away certificate for one host name, made by the openssl tool.
std::optional<std::pair<QSslCertificate, QSslKey>> makeCertificate(const QTemporaryDir& dir, const QString& host)
{
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    // The name goes into subjectAltName as well as the subject, because that is where TLS clients
    // look for host names. The key is written without a passphrase (-nodes), so it can be loaded
    // below without one.
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
            QStringLiteral("-subj"), QStringLiteral("/CN=") + host, QStringLiteral("-addext"),
            QStringLiteral("subjectAltName=DNS:") + host});
    // A tool that is not installed ends up here too, since the wait fails when the process did not
    // start.
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        return std::nullopt;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(cert);
    QFile keyFile(key);
    if (certificates.isEmpty() || !keyFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The algorithm must match the key type asked of openssl above; otherwise the key comes out
    // null.
    QSslKey privateKey(&keyFile, QSsl::Ec);
    if (privateKey.isNull())
        return std::nullopt;
    return std::pair{certificates.first(), privateKey};
}

// Trusts a certificate in the default TLS settings for one test.
class TrustedCertificate {
public:
    // The default TLS settings are shared by the whole process, so the earlier ones are kept and
    // put back by the destructor. The object has to live until the last request that needs the
    // trust.
    explicit TrustedCertificate(const QSslCertificate& certificate)
        : saved_(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = saved_;
        // The certificate is self-signed, so it has to be added as its own authority for the chain
        // to verify.
        trusting.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(saved_); }

private:
    QSslConfiguration saved_;
};

TEST(HttpsPinning, CertificateIsCheckedAgainstTheHostNameNotTheAddress)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto credentials = makeCertificate(dir, QStringLiteral("secure.example"));
    // Skipped rather than failed, as a missing tool says nothing about the client.
    if (!credentials)
        GTEST_SKIP() << "needs the openssl tool to make a certificate";
    // Declared before the server and the client, so the trust is in place before either is set up
    // and is withdrawn after both are gone.
    TrustedCertificate trust(credentials->first);

    QSslConfiguration serverConfiguration = QSslConfiguration::defaultConfiguration();
    serverConfiguration.setLocalCertificate(credentials->first);
    serverConfiguration.setPrivateKey(credentials->second);
    // The server does not ask the client for a certificate; the check under test is the client's.
    serverConfiguration.setPeerVerifyMode(QSslSocket::VerifyNone);
    LocalHttpServer server;
    ASSERT_TRUE(server.listenTls(serverConfiguration));
    server.route("/page", {200, {}, "over tls"});

    auto resolver = std::make_shared<FakeHostResolver>();
    resolver->add(QStringLiteral("secure.example"), {QHostAddress(QHostAddress::LocalHost)});
    // Both names lead to the same address and the same certificate, so the host name in the URL is
    // the one difference between the two requests.
    resolver->add(QStringLiteral("impostor.example"), {QHostAddress(QHostAddress::LocalHost)});
    auto client = makeTestHttpClient(resolver);
    auto request = [&](const char* host) {
        return HttpClient::Request{
            QUrl(QStringLiteral("https://%1:%2/page").arg(QLatin1String(host)).arg(server.port())), {}, 5s, 1024, true};
    };

    // This must succeed first: it shows that the certificate is trusted, so the refusal below can
    // be put down to the name.
    const auto response = getAndWait(*client, request("secure.example"));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_EQ(response->body, "over tls");
    EXPECT_EQ(server.requests().first().headers.value("host"), "secure.example:" + QByteArray::number(server.port()));

    // Same address, a name the certificate does not cover: refused.
    EXPECT_FALSE(getAndWait(*client, request("impostor.example")));
    // The one hit is from the first request. The second ended during the TLS handshake, before any
    // HTTP request was sent.
    EXPECT_EQ(server.hits("/page"), 1);
}

} // namespace
