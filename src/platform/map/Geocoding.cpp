#include "platform/map/Geocoding.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#ifndef ZORV_USER_AGENT
#define ZORV_USER_AGENT "Zorvdesk/0.0.0.0"
#endif

TTMSFNCGeocoding::TTMSFNCGeocoding(QObject* owner) : QObject(owner) {}

TTMSFNCGeocoding::~TTMSFNCGeocoding() = default;

QString TTMSFNCGeocoding::DefaultServiceUrl() {
    const QString fromEnvironment = qEnvironmentVariable("ZORVDESK_GEOCODER_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral("https://nominatim.openstreetmap.org")
                                     : fromEnvironment;
}

QString TTMSFNCGeocoding::UserAgent() {
    return QStringLiteral(ZORV_USER_AGENT);
}

void TTMSFNCGeocoding::GetReverseGeocoding(double latitude, double longitude) {
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    QString base = ServiceUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QString::fromLatin1(ReverseGeocodingTarget(latitude, longitude)),
                   QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
    // Qt names the desktop's languages in Accept-Language when the request
    // names none (and an empty value counts as none), and the service answers
    // in them since the query's own "accept-language=" is empty: the address
    // text would change with the desktop's language. "*" prefers none.
    request.setRawHeader("Accept-Language", "*");
    QNetworkReply* reply = network_->get(request);
    ++inFlight_;
    // One limit from the request to the end of the answer, however the bytes
    // come: a server that sends one now and then cannot hold it longer.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, ms = TimeoutMs] {
        reply->setProperty("timedOutAfterMs", ms);
        reply->abort();
    });
    deadline->start(TimeoutMs);
    connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply](qint64 received, qint64) {
        if (received > MaxAnswerBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, deadline] {
        deadline->stop();
        Finished(reply);
    });
}

void TTMSFNCGeocoding::Finished(QNetworkReply* reply) {
    reply->deleteLater();
    --inFlight_;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->property("tooLarge").toBool())
        ready_.push_back(FailedReverseGeocoding(QStringLiteral("answer too large")));
    else if (const QVariant ms = reply->property("timedOutAfterMs"); ms.isValid())
        ready_.push_back(
            FailedReverseGeocoding(QStringLiteral("no answer within %1 ms").arg(ms.toInt())));
    else if (reply->error() != QNetworkReply::NoError)
        ready_.push_back(FailedReverseGeocoding(reply->errorString()));
    else if (status < 200 || status > 299)
        ready_.push_back(FailedReverseGeocoding(QStringLiteral("HTTP status %1").arg(status)));
    else
        ready_.push_back(ReadReverseGeocodingAnswer(reply->read(MaxAnswerBytes + 1)));
    Deliver();
}

// A result handler may run a nested event loop (the error box does); answers
// that complete meanwhile wait here, so no two handlers ever interleave.
void TTMSFNCGeocoding::Deliver() {
    if (delivering_)
        return;
    delivering_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{delivering_};
    while (!ready_.empty()) {
        const TGeocodingRequest result = std::move(ready_.front());
        ready_.pop_front();
        if (OnGetReverseGeocodingResult)
            OnGetReverseGeocodingResult(this, result);
    }
}
