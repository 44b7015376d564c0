// The test server itself: what the lookup and geocoder tests rely on.
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <gtest/gtest.h>

#include "support/HttpTestServer.h"

namespace {

// The outcome of one GET. status stays 0 when no HTTP status line arrived, as on a refused
// connection or a failed handshake.
struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
};

// Runs a local event loop until the reply finishes. The 5000 ms transfer timeout bounds the wait,
// so a silent server ends the fetch with an error instead of hanging the test. The request is
// taken by value, so the timeout does not touch the caller's copy.
Fetched Fetch(QNetworkRequest request) {
    QNetworkAccessManager manager;
    request.setTransferTimeout(5000);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Fetched out{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->readAll()};
    reply->deleteLater();
    return out;
}

} // namespace

// The encoded %2F reaches both the handler and the recorded target unchanged. Header lookup
// ignores case, since "accept" finds the header sent as "Accept".
TEST(HttpTestServerTest, RecordsTheRequestAndServesTheHandlersAnswer) {
    HttpTestServer server;
    server.SetHandler([](const HttpExchange& request) {
        return HttpReply::Json("{\"path\":\"" + request.target + "\"}");
    });
    ASSERT_TRUE(server.Start());
    QNetworkRequest request(QUrl(server.BaseUrl() + "/v1/DL%2FW1AW/json/Zorv"));
    request.setRawHeader("Accept", "application/json");
    const Fetched fetched = Fetch(request);
    EXPECT_EQ(fetched.error, QNetworkReply::NoError);
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, "{\"path\":\"/v1/DL%2FW1AW/json/Zorv\"}");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/v1/DL%2FW1AW/json/Zorv");
    EXPECT_EQ(requests[0].Header("accept"), "application/json");
    EXPECT_EQ(requests[0].HeaderCount("Accept"), 1);
}

// The default configuration rejects the self-signed certificate. Adding that same certificate as a
// CA to one request's configuration lets only that request complete the handshake.
TEST(HttpTestServerTest, ServesTlsWithAThrowawayCertificateTrustedOnlyByItsClient) {
    QSslCertificate certificate;
    QSslKey key;
    ASSERT_TRUE(HttpTestServer::MakeSelfSignedCertificate(certificate, key));
    HttpTestServer server;
    server.SetHandler([](const HttpExchange&) { return HttpReply::Text("secret"); });
    ASSERT_TRUE(server.StartTls(certificate, key));

    QNetworkRequest untrusting(QUrl(server.BaseUrl() + "/"));
    EXPECT_EQ(Fetch(untrusting).error, QNetworkReply::SslHandshakeFailedError);

    QNetworkRequest trusting(QUrl(server.BaseUrl() + "/"));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(certificate);
    trusting.setSslConfiguration(configuration);
    const Fetched fetched = Fetch(trusting);
    EXPECT_EQ(fetched.error, QNetworkReply::NoError);
    EXPECT_EQ(fetched.body, "secret");
}

TEST(HttpTestServerTest, ClosedPortRefusesTheConnection) {
    // A nonzero port on which nothing is listening.
    const quint16 port = HttpTestServer::ClosedPort();
    ASSERT_NE(port, 0);
    EXPECT_EQ(Fetch(QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/").arg(port)))).error,
              QNetworkReply::ConnectionRefusedError);
}
