#pragma once
// The reverse geocoder: asks the OpenStreetMap service (Nominatim) for the
// address of a point without blocking the window. Each call sends its own
// request at once; results are handed to OnGetReverseGeocodingResult on the
// window thread, one at a time, in the order the answers complete.
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

#include "lookup/GeocodingAnswer.h"

class QNetworkAccessManager;
class QNetworkReply;

class TTMSFNCGeocoding : public QObject {
    Q_OBJECT
public:
    explicit TTMSFNCGeocoding(QObject* owner = nullptr);
    ~TTMSFNCGeocoding() override;

    // The service's base address: ZORVDESK_GEOCODER_URL when set, otherwise
    // the public Nominatim server over HTTPS.
    static QString DefaultServiceUrl();
    // The service refuses clients that do not name themselves.
    static QString UserAgent();

    QString ServiceUrl = DefaultServiceUrl();
    // ms from the request to the end of its answer; an answer that has not
    // completed by then counts as no answer.
    int TimeoutMs = 30000;
    // Addresses are a few kilobytes; anything far larger is not an answer.
    qint64 MaxAnswerBytes = 1 << 20;

    std::function<void(QObject* sender, const TGeocodingRequest& result)>
        OnGetReverseGeocodingResult;

    // Sends the request for this point (the values are copied) and returns.
    void GetReverseGeocoding(double latitude, double longitude);
    // Requests sent and not yet handed over.
    int Pending() const { return inFlight_ + int(ready_.size()); }

private:
    void Finished(QNetworkReply* reply);
    void Deliver();

    QNetworkAccessManager* network_ = nullptr; // made on first use
    int inFlight_ = 0;
    std::deque<TGeocodingRequest> ready_;
    bool delivering_ = false;
};
