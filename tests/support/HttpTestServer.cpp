/*
 * Runs a loopback HTTP/1.1 server, optionally over TLS, whose listening socket and connections
 * belong to a worker living on the server's own QThread. Each connection buffers bytes until the
 * blank line that ends the head, parses it, waits for Content-Length bytes of body, and passes the
 * exchange to Answer. Answer records the exchange under the mutex and calls the test's handler on
 * the server thread. The reply's fields then choose between no answer, a dropped connection, a
 * delayed answer, a cut-short body or a trickled body, and every answer closes its connection. The
 * test thread reads the records through the same mutex.
 */
#include "support/HttpTestServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <memory>

namespace {

// Requests larger than this are answered 431 and closed: the clients under
// test never send more than a request line and a few headers.
constexpr qsizetype MaxHeadBytes = 64 * 1024;

// Lines are split on '\n' and trimmed, so "\r\n" endings work too. The request line must have
// exactly three parts, as in "GET /a?b=1 HTTP/1.1". Blank lines are skipped, and headers are kept
// in order with duplicates. A false result becomes a 400 answer.
bool ParseHead(const QByteArray& head, HttpExchange& out) {
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return false;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3)
        return false;
    out.method = requestLine[0];
    out.target = requestLine[1];
    out.version = requestLine[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // A missing colon or an empty header name rejects the whole head.
        if (colon <= 0)
            return false;
        out.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return true;
}

quint32 Crc32(const QByteArray& data) {
    // The 256-entry table is built once, on the first call.
    static const auto table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    // The value starts at all ones and is inverted at the end. For empty data, 0xFFFFFFFF ^
    // 0xFFFFFFFF gives 0.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ static_cast<quint8>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Least significant byte first: 0x01020304 is written as 04 03 02 01.
void AppendLittleEndian(QByteArray& out, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += char((value >> shift) & 0xFF);
}

// RFC 1952 around the deflate stream that qCompress wraps in a length and zlib's
// two-byte header and Adler-32 trailer.
QByteArray Gzip(const QByteArray& data) {
    const QByteArray zlib = qCompress(data, 9);
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10);
    // Six leading and four trailing bytes are dropped, so a 30-byte zlib result keeps mid(6, 20).
    out += zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    AppendLittleEndian(out, Crc32(data));
    // Only the low 32 bits of the size are written.
    AppendLittleEndian(out, quint32(data.size()));
    return out;
}

QByteArray Serialise(const HttpReply& reply) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    // The length always counts the whole body, even when Send later cuts it short.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    return out;
}

} // namespace

QByteArray HttpExchange::Header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    // A missing header gives a null array, so a missing Content-Length reads as 0.
    return {};
}

int HttpExchange::HeaderCount(const QByteArray& name) const {
    int count = 0;
    for (const auto& header : headers)
        count += header.first.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return count;
}

HttpReply HttpReply::Json(const QByteArray& body, int status) {
    return Text(body, status, "application/json; charset=utf-8");
}

HttpReply HttpReply::Text(const QByteArray& body, int status, const QByteArray& contentType) {
    HttpReply reply;
    reply.status = status;
    // For example, 431 gets the reason "Status".
    reply.reason = status == 200   ? "OK"
                   : status == 404 ? "Not Found"
                   : status >= 500 ? "Server Error"
                                   : "Status";
    reply.headers.append({"Content-Type", contentType});
    reply.body = body;
    return reply;
}

HttpReply HttpReply::Redirect(const QByteArray& location, int status) {
    HttpReply reply;
    reply.status = status;
    // The reason is "Found" whatever the status, and the body is empty.
    reply.reason = "Found";
    reply.headers.append({QByteArray("Location"), location});
    return reply;
}

HttpReply HttpReply::Gzipped(HttpReply reply) {
    // Serialise counts Content-Length from this body, so it gives the compressed size.
    reply.body = Gzip(reply.body);
    reply.headers.append({QByteArray("Content-Encoding"), QByteArray("gzip")});
    return reply;
}

// Lives on the server's thread: owns the listening socket and the connections.
class HttpTestServerWorker : public QObject {
public:
    explicit HttpTestServerWorker(HttpTestServer& owner) : owner(owner) {}

    // Both servers are children of the worker and are deleted with it. Port 0 lets the system
    // choose a free port. A result of 0 means listening failed, which StartOnThread reports as
    // false.
    quint16 Listen(bool tls, const QSslCertificate& certificate, const QSslKey& key) {
        if (tls) {
            auto* sslServer = new QSslServer(this);
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(certificate);
            configuration.setPrivateKey(key);
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            sslServer->setSslConfiguration(configuration);
            server = sslServer;
        } else {
            server = new QTcpServer(this);
        }
        QObject::connect(server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // This drains every connection that is waiting, not just one.
            while (QTcpSocket* socket = server->nextPendingConnection())
                Serve(socket);
        });
        if (!server->listen(QHostAddress::LocalHost, 0))
            return 0;
        return server->serverPort();
    }

private:
    void Serve(QTcpSocket* socket) {
        socket->setParent(this);
        // The buffer is shared by the handler's copies and lasts as long as the connection.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            // Once a connection is answered, later bytes are read and thrown away, so a second
            // request on it is never answered.
            if (socket->property("answered").toBool()) {
                socket->readAll();
                return;
            }
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) {
                // The head is still incomplete; past 64 KiB it gets a 431 instead of more waiting.
                if (buffer->size() > MaxHeadBytes)
                    Send(socket, HttpReply::Text("request head too large", 431));
                return;
            }
            HttpExchange exchange;
            if (!ParseHead(buffer->left(end), exchange)) {
                Send(socket, HttpReply::Text("bad request", 400));
                return;
            }
            const qsizetype length = exchange.Header("Content-Length").toLongLong();
            // For example, a head ending at offset 100 with Content-Length 5 needs 109 bytes
            // before it is answered.
            if (buffer->size() < end + 4 + length)
                return;
            exchange.body = buffer->mid(end + 4, length);
            // Set before the handler runs, so bytes that arrive during the handler or a delay are
            // ignored.
            socket->setProperty("answered", true);
            const HttpReply reply = owner.Answer(exchange);
            // The socket then stays open until the client closes it, which deletes it.
            if (reply.never)
                return;
            if (reply.dropConnection) {
                socket->abort();
                socket->deleteLater();
                return;
            }
            if (reply.delayMs > 0)
                QTimer::singleShot(reply.delayMs, socket,
                                   [this, socket, reply] { Send(socket, reply); });
            else
                Send(socket, reply);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that arrived before readyRead was connected would otherwise wait for the next
        // packet.
        if (socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(
                socket, [socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
    }

    void Send(QTcpSocket* socket, const HttpReply& reply) {
        socket->setProperty("answered", true);
        QByteArray wire = Serialise(reply);
        // With a 100-byte body and cutBodyAfter 40, 60 bytes are chopped, while the head still
        // announces 100.
        const qsizetype bodySent = reply.cutBodyAfter >= 0
                                       ? qMin(reply.cutBodyAfter, reply.body.size())
                                       : reply.body.size();
        wire.chop(reply.body.size() - bodySent);
        if (reply.trickleMs > 0) {
            Trickle(socket, wire, wire.size() - bodySent, reply.trickleMs);
            return;
        }
        socket->write(wire);
        // Bytes already written are sent before the connection closes.
        socket->disconnectFromHost();
    }

    // The head at once, then a byte at a time; the timer goes with the socket
    // when the client gives up.
    void Trickle(QTcpSocket* socket, const QByteArray& wire, qsizetype headBytes, int everyMs) {
        socket->write(wire.left(headBytes));
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(headBytes);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, wire, sent] {
            if (*sent >= wire.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            // Sends the byte at `sent` and then moves it on by one. Once all bytes are out, the
            // timer stops and the connection closes.
            socket->write(wire.mid((*sent)++, 1));
        });
        timer->start(everyMs);
    }

    HttpTestServer& owner;
    QTcpServer* server = nullptr;
};

HttpTestServer::HttpTestServer() {
    thread.setObjectName("HttpTestServer");
}

// Returns only when the server thread has ended, so the worker never calls into a destroyed owner.
HttpTestServer::~HttpTestServer() {
    thread.quit();
    thread.wait();
}

bool HttpTestServer::Start() {
    return StartOnThread(false, QSslCertificate(), QSslKey());
}

bool HttpTestServer::StartTls(const QSslCertificate& certificate, const QSslKey& key) {
    return StartOnThread(true, certificate, key);
}

bool HttpTestServer::StartOnThread(bool tls, const QSslCertificate& certificate,
                                   const QSslKey& key) {
    // A second start while the thread runs fails and leaves port untouched.
    if (thread.isRunning())
        return false;
    // The worker moves to the server's thread before it owns anything, listens
    // there, and is deleted there when the thread's event loop ends, with
    // every socket it owns.
    auto* worker = new HttpTestServerWorker(*this);
    worker->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.start();
    quint16 listening = 0;
    QMetaObject::invokeMethod(
        worker, [&] { listening = worker->Listen(tls, certificate, key); },
        Qt::BlockingQueuedConnection);
    port = listening;
    usesTls = tls;
    return port != 0;
}

void HttpTestServer::SetHandler(Handler newHandler) {
    QMutexLocker lock(&mutex);
    handler = std::move(newHandler);
}

HttpReply HttpTestServer::Answer(const HttpExchange& request) {
    Handler current;
    {
        QMutexLocker lock(&mutex);
        requests.push_back(request);
        // The handler is copied under the lock and called outside it, so SetHandler never waits
        // for a slow handler. With no handler, the default reply is an empty 200.
        current = handler;
    }
    return current ? current(request) : HttpReply{};
}

QString HttpTestServer::BaseUrl() const {
    // TLS uses the name on the certificate; plain HTTP uses the numeric address.
    return usesTls ? QString("https://localhost:%1").arg(port)
                   : QString("http://127.0.0.1:%1").arg(port);
}

std::vector<HttpExchange> HttpTestServer::Requests() const {
    QMutexLocker lock(&mutex);
    return requests;
}

// Polls every 5 ms and holds the lock only for each check. A last check after the deadline still
// counts a request that arrived at the very end.
bool HttpTestServer::WaitForRequests(std::size_t count, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        {
            QMutexLocker lock(&mutex);
            if (requests.size() >= count)
                return true;
        }
        QThread::msleep(5);
    }
    QMutexLocker lock(&mutex);
    return requests.size() >= count;
}

quint16 HttpTestServer::ClosedPort() {
    QTcpServer probe;
    // The port is bound to find it free and released at once, so nothing listens on it.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 free = probe.serverPort();
    probe.close();
    return free;
}

bool HttpTestServer::MakeSelfSignedCertificate(QSslCertificate& certificate, QSslKey& key) {
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString keyPath = dir.filePath("key.pem");
    const QString certPath = dir.filePath("cert.pem");
    QProcess openssl;
    // The temporary directory and its files are removed when dir goes out of scope. The
    // certificate is valid for two days for both localhost and 127.0.0.1.
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                   "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                   "-keyout", keyPath, "-out", certPath});
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        return false;
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    key = QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    return !certificate.isNull() && !key.isNull();
}
