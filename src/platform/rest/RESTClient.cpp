#include "platform/rest/RESTClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <future>

namespace {

// The errors Qt gives an answer whose status is 400 or above, by that status.
bool IsStatusError(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ProtocolInvalidOperationError:     // 400, 418
    case QNetworkReply::AuthenticationRequiredError:       // 401
    case QNetworkReply::ContentAccessDenied:               // 403
    case QNetworkReply::ContentNotFoundError:              // 404
    case QNetworkReply::ContentOperationNotPermittedError: // 405
    case QNetworkReply::ProxyAuthenticationRequiredError:  // 407
    case QNetworkReply::ContentConflictError:              // 409
    case QNetworkReply::ContentGoneError:                  // 410
    case QNetworkReply::UnknownContentError:               // other 4xx
    case QNetworkReply::InternalServerError:               // 500
    case QNetworkReply::OperationNotImplementedError:      // 501
    case QNetworkReply::ServiceUnavailableError:           // 503
    case QNetworkReply::UnknownServerError:                // other 5xx
        return true;
    default:
        return false;
    }
}

// Some of Qt's messages end in a separator with nothing after it
// ("Decompression failed: ").
QString TransportMessage(QString message) {
    while (!message.isEmpty() && (message.back() == u':' || message.back().isSpace()))
        message.chop(1);
    return message;
}

// A reply that has its status line: the answer, or why it is not one whole.
// A failure after the status line (the connection cut in the body, too many
// redirects, a compressed body refused for its size) is the transport's,
// whatever the status said. Qt reports a connection closed in the body of an
// answer with an error status now as the closing, now as that status alone,
// so a body shorter than the length the answer announced is caught here too
// (Qt drops that header when it unpacks a compressed answer). A refused
// compressed body of a 4xx status Qt has no name for carries that status's
// own error and still counts as an answer.
TRESTOutcome ReadAnswer(QNetworkReply* reply, int status) {
    TRESTOutcome outcome;
    const QByteArray body = reply->readAll();
    bool announced = false;
    const qint64 length = reply->rawHeader("Content-Length").toLongLong(&announced);
    const QNetworkReply::NetworkError error = reply->error();
    if (announced && body.size() < length) {
        outcome.transportFailed = true;
        outcome.message = QStringLiteral("The connection closed after %1 of the answer's %2 bytes")
                              .arg(body.size())
                              .arg(length);
    } else if (error != QNetworkReply::NoError && !(status >= 400 && IsStatusError(error))) {
        outcome.transportFailed = true;
        outcome.message = TransportMessage(reply->errorString());
    } else {
        outcome.status = status;
        outcome.message = reply->errorString();
        outcome.contentType = reply->rawHeader("Content-Type");
        outcome.body = body;
    }
    return outcome;
}

} // namespace

// Owns the network access of one client; every member runs on the client's thread.
class TRESTTransport : public QObject {
public:
    void Start(const TRESTTransfer& transfer, const QList<QSslCertificate>& extraCas,
               qint64 maxBytes, std::promise<TRESTOutcome>* done);

private:
    QNetworkAccessManager* manager_ = nullptr;
    QList<QSslCertificate> lastExtraCas_;
};

void TRESTTransport::Start(const TRESTTransfer& transfer, const QList<QSslCertificate>& extraCas,
                           qint64 maxBytes, std::promise<TRESTOutcome>* done) {
    if (!manager_)
        manager_ = new QNetworkAccessManager(this);
    // A kept-alive connection keeps the TLS settings it was opened with: a
    // changed trust list must not be answered over a connection made without it.
    if (extraCas != lastExtraCas_) {
        manager_->clearConnectionCache();
        lastExtraCas_ = extraCas;
    }
    QNetworkRequest request(transfer.url);
    for (const auto& [name, value] : transfer.headers)
        request.setRawHeader(name, value);
    if (!extraCas.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extraCas);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = manager_->get(request);

    // The connection (name lookup, TCP, TLS) has its own limit; the answer's
    // limit runs from the moment the request is on its way. Together they
    // bound how long the caller is blocked.
    enum class Refusal { None, ConnectTimeout, AnswerTimeout, TooLarge };
    auto refusal = std::make_shared<Refusal>(Refusal::None);
    auto* connectTimer = new QTimer(reply);
    auto* answerTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    connectTimer->setInterval(transfer.connectTimeoutMs);
    answerTimer->setSingleShot(true);
    answerTimer->setInterval(transfer.readTimeoutMs);
    connect(connectTimer, &QTimer::timeout, reply, [reply, refusal] {
        *refusal = Refusal::ConnectTimeout;
        reply->abort();
    });
    connect(answerTimer, &QTimer::timeout, reply, [reply, refusal] {
        *refusal = Refusal::AnswerTimeout;
        reply->abort();
    });
    connect(reply, &QNetworkReply::requestSent, reply, [connectTimer, answerTimer] {
        connectTimer->stop();
        if (!answerTimer->isActive())
            answerTimer->start();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply, refusal, maxBytes](qint64 received, qint64 total) {
                if (received > maxBytes || total > maxBytes) {
                    *refusal = Refusal::TooLarge;
                    reply->abort();
                }
            });
    // The outcome is handed over exactly once, also for a reply that the
    // manager finished before the connections above were made.
    auto settled = std::make_shared<bool>(false);
    const auto finish = [reply, refusal, done, transfer, maxBytes, connectTimer, answerTimer,
                         settled] {
        if (*settled)
            return;
        *settled = true;
        connectTimer->stop();
        answerTimer->stop();
        TRESTOutcome outcome;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QString host = transfer.url.host();
        switch (*refusal) {
        case Refusal::ConnectTimeout:
            outcome.transportFailed = true;
            outcome.message = QStringLiteral("Connecting to %1 timed out after %2 ms")
                                  .arg(host)
                                  .arg(transfer.connectTimeoutMs);
            break;
        case Refusal::AnswerTimeout:
            outcome.transportFailed = true;
            outcome.message = QStringLiteral("%1 did not answer within %2 ms")
                                  .arg(host)
                                  .arg(transfer.readTimeoutMs);
            break;
        case Refusal::TooLarge:
            outcome.transportFailed = true;
            outcome.message = QStringLiteral("The answer is larger than %1 bytes").arg(maxBytes);
            break;
        case Refusal::None:
            if (status.isValid()) {
                outcome = ReadAnswer(reply, status.toInt());
            } else {
                outcome.transportFailed = true;
                outcome.message = reply->errorString();
            }
            break;
        }
        reply->deleteLater();
        done->set_value(std::move(outcome));
    };
    connect(reply, &QNetworkReply::finished, this, finish);
    if (reply->isFinished())
        finish();
    else
        connectTimer->start();
}

TRESTClient::TRESTClient(QObject* parent) : QObject(parent) {
    thread_.setObjectName(QStringLiteral("RESTClient"));
}

TRESTClient::~TRESTClient() {
    if (thread_.isRunning()) {
        thread_.quit();
        thread_.wait();
    } else {
        delete transport_;
    }
}

TRESTOutcome TRESTClient::Get(const TRESTTransfer& transfer) {
    if (!transport_) {
        transport_ = new TRESTTransport;
        transport_->moveToThread(&thread_);
        connect(&thread_, &QThread::finished, transport_, &QObject::deleteLater);
        thread_.start();
    }
    std::promise<TRESTOutcome> done;
    std::future<TRESTOutcome> outcome = done.get_future();
    QMetaObject::invokeMethod(
        transport_,
        [transport = transport_, transfer, cas = ExtraCaCertificates, max = MaxContentBytes,
         &done] { transport->Start(transfer, cas, max, &done); },
        Qt::QueuedConnection);
    // Blocks the calling thread, not its event loop: nothing else runs here
    // until the transfer has ended.
    return outcome.get();
}
