#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the web clients (call-sign
// lookup, reverse geocoder, map tiles). It runs on a thread of its own, so a
// client that blocks the window thread while it waits is still answered.
// Every request is recorded (request line and headers) and answered by a
// handler the test sets; each answer closes its connection.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QThread>
#include <functional>
#include <vector>

struct HttpExchange {
    QByteArray method;                            // "GET"
    QByteArray target;                            // the request target as sent: path and query
    QByteArray version;                           // "HTTP/1.1"
    QList<QPair<QByteArray, QByteArray>> headers; // in the order sent
    QByteArray body;

    // The value of the first header of that name (case-insensitive), or a null
    // array when the request has none.
    QByteArray Header(const QByteArray& name) const;
    // How many headers of that name the request carried.
    int HeaderCount(const QByteArray& name) const;
};

struct HttpReply {
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers; // Content-Length is added
    QByteArray body;
    int delayMs = 0;             // answer this much later
    bool never = false;          // keep the connection open and never answer
    bool dropConnection = false; // close the connection without any answer
    // Close the connection after this many bytes of the body (the head still
    // announces the whole body); -1 sends it all.
    qsizetype cutBodyAfter = -1;
    // Send the head at once and then the body one byte every this many ms.
    int trickleMs = 0;

    static HttpReply Json(const QByteArray& body, int status = 200);
    static HttpReply Text(const QByteArray& body, int status = 200,
                          const QByteArray& contentType = "text/plain");
    // A redirect to `location` (a path on the same server, or an address).
    static HttpReply Redirect(const QByteArray& location, int status = 302);
    // The same reply with its body compressed by gzip ("Content-Encoding: gzip").
    static HttpReply Gzipped(HttpReply reply);
};

class HttpTestServer {
public:
    using Handler = std::function<HttpReply(const HttpExchange&)>;

    // Answers every request with an empty 200 until a handler is set.
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Listens on 127.0.0.1 at a free port. With a certificate and key the
    // server speaks TLS only. False when it cannot listen.
    bool Start();
    bool StartTls(const QSslCertificate& certificate, const QSslKey& key);

    // The handler runs on the server's thread; it may be replaced at any time.
    void SetHandler(Handler handler);

    quint16 Port() const { return port; }
    // "http://127.0.0.1:<port>" or "https://localhost:<port>" for TLS (the
    // name the throwaway certificate is made out to).
    QString BaseUrl() const;

    // Copies of what has arrived so far, in arrival order.
    std::vector<HttpExchange> Requests() const;
    // Waits (without running the caller's event loop) until at least `count`
    // requests have arrived; false after `timeoutMs`.
    bool WaitForRequests(std::size_t count, int timeoutMs) const;

    // A port on 127.0.0.1 that nothing listens on (bound, then released).
    static quint16 ClosedPort();

    // A throwaway self-signed certificate for "localhost" and its key, made
    // with the openssl command. False when it cannot be made.
    static bool MakeSelfSignedCertificate(QSslCertificate& certificate, QSslKey& key);

private:
    friend class HttpTestServerWorker;
    bool StartOnThread(bool tls, const QSslCertificate& certificate, const QSslKey& key);
    HttpReply Answer(const HttpExchange& request);

    mutable QMutex mutex;
    Handler handler;
    std::vector<HttpExchange> requests;
    QThread thread;
    quint16 port = 0;
    bool usesTls = false;
};
