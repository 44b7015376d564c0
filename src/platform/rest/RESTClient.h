#pragma once
// The HTTP client of the REST chain. A request's transfer runs on the
// client's own network thread while the calling thread blocks without an
// event loop: no other handler of the window runs meanwhile, and what arrives
// in the meantime (serial input, timer ticks) is handled once the call returns.
// TLS certificates are always verified.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QThread>
#include <QUrl>
#include <stdexcept>

// A failed transfer or an answer the client refuses; what() is the operator's message.
class ERESTException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TRESTTransfer {
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    int connectTimeoutMs = 30000;
    int readTimeoutMs = 30000;
};

struct TRESTOutcome {
    bool transportFailed = false; // no whole HTTP answer: message says why
    QString message;              // the transport's message (also for an HTTP error status)
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

class TRESTTransport;

class TRESTClient : public QObject {
    Q_OBJECT
public:
    explicit TRESTClient(QObject* parent = nullptr);
    ~TRESTClient() override;

    QString BaseURL;
    QString Accept;
    QString AcceptCharset;
    bool RaiseExceptionOn500 = true;
    // Certificate authorities trusted besides the system's (a test's throwaway
    // one); empty in the program.
    QList<QSslCertificate> ExtraCaCertificates;
    // An answer body larger than this is refused: the record is a few hundred bytes.
    qint64 MaxContentBytes = 1024 * 1024;

    // Runs one GET and returns once it has completed or failed.
    TRESTOutcome Get(const TRESTTransfer& transfer);

private:
    QThread thread_;
    TRESTTransport* transport_ = nullptr; // lives on thread_
};
